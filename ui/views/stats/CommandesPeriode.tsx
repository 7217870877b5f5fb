// "Commandes de la période": the shop's orders, newest first, each opening its detail.
import { Badge, Carte, Tableau, dateCourte, formaterEuros, heureCourte, lireNombre, type Colonne, type FiltreTableau } from "../../kit";
import type { Vente } from "../../donnees/lignes";
import { etatRemboursement, montantRembourse, produitsVente, titreVente } from "../commandes/ventes";

const articles = (v: Vente) =>
  produitsVente(v)
    .map((p) => `${lireNombre(p.qte ?? 1)}× ${p.titre ?? ""}`)
    .join(", ");

export function CommandesPeriode({ ventes, total, onOuvrir }: { ventes: Vente[]; total: number; onOuvrir: (v: Vente) => void }) {
  const colonnes: Colonne<Vente>[] = [
    { titre: "Date", rendu: (v) => `${dateCourte(v.date)} · ${heureCourte(v.date)}`, tri: (v) => v.date },
    {
      titre: "Commande",
      rendu: (v) => {
        const etat = etatRemboursement(v);
        return (
          <>
            {titreVente(v)}
            {etat && (
              <>
                {" "}
                <Badge ton="rouge">{etat}</Badge>
              </>
            )}
          </>
        );
      },
      tri: (v) => titreVente(v),
    },
    { titre: "Client", rendu: (v) => v.details?.client || "—", tri: (v) => v.details?.client ?? "" },
    { titre: "Articles", rendu: (v) => articles(v) || "—" },
    { titre: "Montant", nombre: true, rendu: (v) => formaterEuros(lireNombre(v.brut)), tri: (v) => lireNombre(v.brut) },
  ];
  const filtres: FiltreTableau<Vente>[] = [
    { id: "remise", nom: "Avec remise", test: (v) => lireNombre(v.details?.remise) > 0 },
    { id: "remboursees", nom: "Remboursées", test: (v) => montantRembourse(v) > 0 },
  ];
  const sous = ventes.length < total ? `les ${ventes.length} plus récentes sur ${total}` : null;
  return (
    <Carte titre={<>Commandes de la période {sous && <span className="doux petit">{sous}</span>}</>} serre>
      <Tableau
        lignes={ventes}
        colonnes={colonnes}
        cle={(v) => v.id}
        parPage={15}
        filtres={filtres}
        triInitial={{ col: 0, desc: true }}
        recherche={(v) => [titreVente(v), v.details?.client, ...produitsVente(v).map((p) => p.titre)].filter(Boolean).join(" ")}
        onLigne={onOuvrir}
        unite={["commande", "commandes"]}
        vide="Pas de commande sur la période"
      />
    </Carte>
  );
}
