// The coming posts block: posts to validate and those planned from now on, soonest first.
import { useLignes } from "../../donnees";
import { Badge, Vide, dateLongue, heureCourte, useContexte } from "../../kit";
import { CarteBloc, MAX, Rang, Rangs, ToutVoir, type ProprietesBloc } from "./communs";

export function PostsAVenir({ bloc }: ProprietesBloc) {
  const { entreprise, aller } = useContexte();
  const { lignes } = useLignes<{ id: string; titre: string; statut: string; programme_le: string | null; reseaux: string[] | null }>(
    "posts",
    entreprise?.id,
    {
      filtre: (q) => q.in("statut", ["programme", "a_valider"]),
      cle: "a_venir",
    },
  );
  const maintenant = new Date().getTime();
  const liste = lignes
    .filter((p) => p.statut === "a_valider" || (p.programme_le && new Date(p.programme_le).getTime() >= maintenant))
    .sort(
      (a, b) =>
        (a.programme_le ? new Date(a.programme_le).getTime() : Infinity) - (b.programme_le ? new Date(b.programme_le).getTime() : Infinity),
    );
  return (
    <CarteBloc bloc={bloc} actions={<ToutVoir page="posts" param="liste" />}>
      {liste.length === 0 ? (
        <Vide icone="creer" titre="Aucun post prévu" texte="Les posts programmés et ceux à valider s'afficheront ici." />
      ) : (
        <Rangs>
          {liste.slice(0, MAX).map((p) => (
            <Rang
              key={p.id}
              onClick={() => aller("posts", p.id)}
              titre={p.titre}
              sous={
                `${p.programme_le ? `${dateLongue(p.programme_le)} · ${heureCourte(p.programme_le)}` : "Pas encore de date"}` +
                `${p.reseaux?.length ? ` · ${p.reseaux.join(", ")}` : ""}`
              }
              droite={p.statut === "a_valider" ? <Badge ton="orange">À valider</Badge> : <Badge ton="accent">Programmé</Badge>}
            />
          ))}
        </Rangs>
      )}
    </CarteBloc>
  );
}
