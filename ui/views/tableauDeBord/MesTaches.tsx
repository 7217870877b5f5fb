// The block of my tasks: open ones by due date, high priority first, each with its "done" box.
import { Badge, Bouton, Vide, dateCourte, jourIso, useContexte } from "../../kit";
import { CarteBloc, CaseFait, MAX, Rang, Rangs, ToutVoir, useTaches, type ProprietesBloc } from "./communs";

export function MesTaches({ bloc }: ProprietesBloc) {
  const { creer } = useContexte();
  const { taches } = useTaches();
  const aujourdhui = jourIso();
  return (
    <CarteBloc
      bloc={bloc}
      compte={<Badge>{taches.length}</Badge>}
      actions={
        <>
          <Bouton variante="discret" icone="plus" onClick={() => creer("tache")}>
            Ajouter
          </Bouton>
          <ToutVoir page="taches" />
        </>
      }
    >
      {taches.length === 0 ? (
        <Vide icone="taches" titre="Rien à faire" texte="Toutes tes tâches sont faites." />
      ) : (
        <Rangs>
          {taches.slice(0, MAX).map((t) => (
            <Rang
              key={t.id}
              coche={<CaseFait tache={t} />}
              titre={t.titre}
              sous={`${t.statut === "en_cours" ? "En cours" : "À faire"}${t.priorite === "haute" ? " · priorité haute" : ""}`}
              droite={
                t.echeance &&
                (t.echeance < aujourdhui ? (
                  <Badge ton="rouge">En retard</Badge>
                ) : t.echeance === aujourdhui ? (
                  <Badge ton="orange">Aujourd'hui</Badge>
                ) : (
                  <Badge>{dateCourte(t.echeance)}</Badge>
                ))
              }
            />
          ))}
        </Rangs>
      )}
    </CarteBloc>
  );
}
