// The documents of the invoices and quotes tabs as the service gives them a page at a time
// (`factures_liste`): the period's documents of the tab, their chips as conditions of the service,
// and the line under a document's number.
import type { SourceTableau } from "../../../donnees/sourceTableau";
import type { Filtre, Requete } from "../../../donnees/useLignes";
import type { FiltreTableau } from "../../../kit";
import type { PeriodeJours } from "../../../ventes/finances";

export type TypeListe = "facture" | "devis";

/** A document as the lists show it, with what the database works out for it. */
export interface DocumentListe {
  id: string;
  type: string;
  numero: string;
  statut: string;
  /** A sent invoice past its due day in Paris is `en_retard`; otherwise the status. */
  statut_effectif: string;
  date_emission: string;
  echeance: string | null;
  total_ht: number | string | null;
  total_ttc: number | string | null;
  client_nom: string;
  client_email: string;
  objet: string;
  nature: string;
  modele_id: string | null;
  /** A quote some invoice that is neither a deposit nor cancelled comes from. */
  devis_facture: boolean;
  /** The newest sending of the invoice's sent reminders, or null. */
  relancee_le: string | null;
}

export const FILTRES_STATUTS = {
  facture: { brouillon: "Brouillons", envoyee: "En attente", en_retard: "En retard", payee: "Payées", annulee: "Annulées" },
  devis: { brouillon: "Brouillons", envoyee: "Envoyés", accepte: "Acceptés", refuse: "Refusés" },
} as const;

const COLONNES =
  "id, type, numero, statut, statut_effectif, date_emission, echeance, total_ht, total_ttc, " +
  "client_nom, client_email, objet, nature, modele_id, devis_facture, relancee_le";

/** The tables whose changes change a document's row of the list. */
const TABLES_LISTE = ["factures", "relances"];

/** The period's documents of the tab by their issue day: invoices and credit notes, or quotes. */
export function sourceDocuments(
  entrepriseId: string | null | undefined,
  type: TypeListe,
  { debut, fin }: PeriodeJours,
): SourceTableau<DocumentListe> {
  const filtre: Filtre = (q) =>
    (type === "devis" ? q.eq("type", "devis") : q.in("type", ["facture", "avoir"])).gte("date_emission", debut).lte("date_emission", fin);
  return { table: "factures_liste", entrepriseId, colonnes: COLONNES, filtre, recherche: "recherche", tables: TABLES_LISTE };
}

/** One chip per status in the lists' order (credit notes aside, "Annulées" among the others), then credit
 * notes, deposits and recurring ones. */
function filtresFactures(): FiltreTableau<DocumentListe>[] {
  const statuts = Object.entries(FILTRES_STATUTS.facture).map(([statut, nom]) => ({
    id: statut,
    nom,
    plus: statut === "annulee",
    condition: (q: Requete) => q.eq("type", "facture").eq("statut_effectif", statut),
  }));
  return [
    ...statuts,
    { id: "avoirs", nom: "Avoirs", plus: true, condition: (q) => q.eq("type", "avoir") },
    { id: "acomptes", nom: "Acomptes", plus: true, condition: (q) => q.eq("nature", "acompte") },
    { id: "recurrentes", nom: "Récurrentes", plus: true, condition: (q) => q.not("modele_id", "is", null) },
  ];
}

/** One chip per status, invoiced quotes aside, then the invoiced ones. */
function filtresDevis(): FiltreTableau<DocumentListe>[] {
  const statuts = Object.entries(FILTRES_STATUTS.devis).map(([statut, nom]) => ({
    id: statut,
    nom,
    condition: (q: Requete) => q.eq("statut", statut).eq("devis_facture", false),
  }));
  return [...statuts, { id: "factures", nom: "Facturés", condition: (q) => q.eq("statut", "accepte").eq("devis_facture", true) }];
}

export const filtresDocuments = (type: TypeListe) => (type === "devis" ? filtresDevis() : filtresFactures());

/** The line under a document's number: credit note, deposit, balance or recurring, in that order. */
export function sousNumero(d: Pick<DocumentListe, "type" | "nature" | "modele_id">): string | undefined {
  if (d.type === "avoir") return "Avoir";
  if (d.nature === "acompte") return "Acompte";
  if (d.nature === "solde") return "Solde";
  if (d.modele_id) return "Récurrente";
  return undefined;
}
