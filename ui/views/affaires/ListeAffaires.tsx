// Every deal as a list: stage, amounts, expected signature, next action, owner and source, with
// filters, a CSV export and a stage change for the selected deals.
import { Badge, Cellule, dateCourte, formaterEuros, jourIso, Tableau, useNomMembre, type Colonne, type FiltreTableau } from "../../kit";
import {
  actionEnRetard,
  estOuverte,
  montantDe,
  montantPondere,
  nomClient,
  sansProchaineAction,
  texteRecherche,
  type ClientAffaire,
  type Etape,
} from "./affaires";
import styles from "./affaires.module.css";
import type { Affaire, IdEtape } from "../../donnees/lignes";

export interface ProprietesListe {
  affaires: Affaire[];
  etapes: Etape[];
  clients: Map<string, ClientAffaire>;
  moi: string | null;
  onOuvrir: (a: Affaire) => void;
  onEtape: (choisies: Affaire[], etape: IdEtape) => void;
}

const FIN = "9999-12-31";

export function ListeAffaires({ affaires, etapes, clients, moi, onOuvrir, onEtape }: ProprietesListe) {
  const nomMembre = useNomMembre();
  const aujourdhui = jourIso();
  const client = (a: Affaire) => (a.contact_id ? clients.get(a.contact_id) : undefined);
  const nomEtape = (id: string) => etapes.find((e) => e.id === id)?.nom ?? id;
  const rang = (id: string) => etapes.findIndex((e) => e.id === id);

  const colonnes: Colonne<Affaire>[] = [
    {
      titre: "Affaire",
      rendu: (a) => <Cellule titre={a.titre} sous={client(a) ? nomClient(client(a)) : "Sans client"} />,
      tri: (a) => a.titre.toLowerCase(),
      export: (a) => a.titre,
    },
    { titre: "Client", cache: true, exportee: true, rendu: (a) => (client(a) ? nomClient(client(a)) : "") },
    {
      titre: "Étape",
      rendu: (a) => <Badge ton={a.etape === "gagne" ? "vert" : undefined}>{nomEtape(a.etape)}</Badge>,
      tri: (a) => rang(a.etape),
      export: (a) => nomEtape(a.etape),
    },
    { titre: "Montant", nombre: true, rendu: (a) => formaterEuros(montantDe(a)), tri: montantDe, export: montantDe },
    { titre: "Proba.", nombre: true, rendu: (a) => `${a.probabilite} %`, tri: (a) => a.probabilite, export: (a) => a.probabilite },
    {
      titre: "Pondéré",
      nombre: true,
      rendu: (a) => (estOuverte(a) ? formaterEuros(montantPondere(a)) : "—"),
      tri: (a) => (estOuverte(a) ? montantPondere(a) : -1),
      export: (a) => (estOuverte(a) ? Math.round(montantPondere(a)) : ""),
    },
    {
      titre: "Signature prévue",
      rendu: (a) => (a.signature_prevue ? dateCourte(a.signature_prevue) : "—"),
      tri: (a) => a.signature_prevue ?? FIN,
      export: (a) => a.signature_prevue ?? "",
    },
    {
      titre: "Prochaine action",
      rendu: (a) => {
        if (!estOuverte(a)) return a.motif_perte || "—";
        if (!a.prochaine_date && !a.prochaine_action.trim()) return <span className="doux">Rien de prévu</span>;
        return (
          <span className={actionEnRetard(a, aujourdhui) ? "ton-rouge" : undefined}>
            {a.prochaine_date && <strong>{dateCourte(a.prochaine_date)} </strong>}
            {a.prochaine_action}
          </span>
        );
      },
      tri: (a) => (estOuverte(a) ? (a.prochaine_date ?? FIN) : FIN),
      export: (a) => [a.prochaine_action, a.prochaine_date ?? ""].filter(Boolean).join(" · "),
    },
    {
      titre: "Responsable",
      rendu: (a) => nomMembre(a.responsable),
      tri: (a) => nomMembre(a.responsable),
      export: (a) => nomMembre(a.responsable),
    },
    { titre: "Source", rendu: (a) => a.source, tri: (a) => a.source, export: (a) => a.source },
  ];

  const filtres: FiltreTableau<Affaire>[] = [
    { id: "cours", nom: "En cours", test: estOuverte },
    { id: "sans", nom: "Sans prochaine action", test: sansProchaineAction },
    { id: "retard", nom: "Action en retard", test: (a) => actionEnRetard(a, aujourdhui) },
    { id: "miennes", nom: "Mes affaires", test: (a) => !!moi && a.responsable === moi },
    { id: "gagnees", nom: "Gagnées", test: (a) => a.etape === "gagne", plus: true },
    { id: "perdues", nom: "Perdues", test: (a) => a.etape === "perdu", plus: true },
    ...etapes
      .filter((e) => e.id !== "gagne" && e.id !== "perdu")
      .map((e) => ({ id: `etape-${e.id}`, nom: e.nom, test: (a: Affaire) => a.etape === e.id, plus: true })),
  ];

  return (
    <Tableau
      lignes={affaires}
      colonnes={colonnes}
      cle={(a) => a.id}
      recherche={(a) => texteRecherche(a, client(a), true)}
      filtres={filtres}
      onLigne={onOuvrir}
      triInitial={{ col: 6, desc: false }}
      unite={["affaire", "affaires"]}
      exporter="affaires"
      selection
      classeLigne={(a) => (actionEnRetard(a, aujourdhui) ? styles.enRetard : undefined)}
      actions={etapes
        .filter((e) => e.id !== "perdu")
        .map((e) => ({
          nom: `Passer en « ${e.nom} »`,
          action: (choisies: Affaire[]) =>
            onEtape(
              choisies.filter((a) => a.etape !== e.id),
              e.id,
            ),
        }))}
    />
  );
}
