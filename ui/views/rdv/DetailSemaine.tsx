// The week's appointments as a table: search, one filter per status, bulk status changes, export.
import { useMemo } from "react";
import {
  Badge,
  Carte,
  formaterEuros,
  heureParis,
  Tableau,
  texteParis,
  toast,
  useNomMembre,
  type ActionTableau,
  type Colonne,
  type FiltreTableau,
} from "../../kit";
import type { Contact, Produit } from "../../donnees/lignes";
import { dureeRdv, prixRdv, STATUTS_RDV, statutRdv, type RendezVous, type StatutRdv } from "./agenda";
import { changerStatut } from "./ecritures";
import styles from "./rdv.module.css";

const quand = (iso: string) => texteParis(new Date(iso), { weekday: "short", day: "numeric" });
const heure = (iso: string) => heureParis(new Date(iso));

export function DetailSemaine({
  lundi,
  rdvs,
  conflits,
  prestations,
  contacts,
  onOuvrir,
}: {
  lundi: string;
  rdvs: RendezVous[];
  conflits: Set<string>;
  prestations: Produit[];
  contacts: Contact[];
  onOuvrir: (r: RendezVous) => void;
}) {
  const nomMembre = useNomMembre();
  const clients = useMemo(() => new Map(contacts.map((c) => [c.id, c])), [contacts]);
  const client = (r: RendezVous) => (r.contact_id ? clients.get(r.contact_id) : undefined);
  const prestation = (r: RendezVous) => prestations.find((p) => p.id === r.produit_id);
  const rappel = (r: RendezVous) => (r.rappel_envoye ? "Envoyé" : client(r)?.email ? "Pas envoyé" : "Pas d'e-mail");
  const colonnes: Colonne<RendezVous>[] = [
    {
      titre: "Quand",
      tri: (r) => r.debut,
      export: (r) => r.debut,
      rendu: (r) => (
        <span>
          {quand(r.debut)} {heure(r.debut)} <span className={styles.doux}>({dureeRdv(r)} min)</span>
          {conflits.has(r.id) && <span className={styles.chevauche}> Chevauche</span>}
        </span>
      ),
    },
    { titre: "Client", tri: (r) => client(r)?.nom ?? r.titre, rendu: (r) => client(r)?.nom ?? r.titre },
    { titre: "Téléphone", rendu: (r) => client(r)?.telephone ?? "" },
    { titre: "Prestation", tri: (r) => prestation(r)?.nom ?? "", rendu: (r) => prestation(r)?.nom ?? "" },
    { titre: "Qui", rendu: (r) => (r.assigne ? nomMembre(r.assigne) : "") },
    {
      titre: "Prix TTC",
      nombre: true,
      tri: (r) => prixRdv(r, prestations),
      export: (r) => prixRdv(r, prestations),
      rendu: (r) => formaterEuros(prixRdv(r, prestations)),
    },
    {
      titre: "Statut",
      tri: (r) => statutRdv(r).nom,
      export: (r) => statutRdv(r).nom,
      rendu: (r) => <Badge ton={statutRdv(r).ton}>{statutRdv(r).nom}</Badge>,
    },
    { titre: "Rappel", tri: rappel, rendu: rappel },
  ];
  const filtres: FiltreTableau<RendezVous>[] = STATUTS_RDV.map((s) => ({ id: s.id, nom: s.nom, test: (r) => statutRdv(r).id === s.id }));
  const enMasse = (nom: string, statut: StatutRdv, danger = false): ActionTableau<RendezVous> => ({
    nom,
    danger,
    action: async (lignes) => {
      try {
        for (const r of lignes) await changerStatut(r.id, statut);
        toast(`${lignes.length} rendez-vous : ${statutRdv({ statut }).nom.toLowerCase()}`);
      } catch (e) {
        toast((e as Error).message);
      }
    },
  });
  return (
    <Carte titre="Détail de la semaine">
      <Tableau
        lignes={rdvs}
        colonnes={colonnes}
        cle={(r) => r.id}
        filtres={filtres}
        selection
        onLigne={onOuvrir}
        recherche={(r) => [client(r)?.nom, r.titre, client(r)?.telephone, prestation(r)?.nom].filter(Boolean).join(" ")}
        triInitial={{ col: 0, desc: false }}
        unite={["rendez-vous", "rendez-vous"]}
        exporter={`rendez-vous-${lundi}`}
        classeLigne={(r) => (r.statut === "annule" ? styles.eteint : undefined)}
        actions={[enMasse("Venus", "fait"), enMasse("Absents", "absent"), enMasse("Annuler", "annule", true)]}
      />
    </Carte>
  );
}
