// The customers list as the service reads it a page at a time (`contacts_liste`: each contact with
// its purchases counted by the database), the views above it with their conditions, and the figures
// the database counts over the customers.
import type { SourceTableau } from "../../donnees/sourceTableau";
import type { Filtre } from "../../donnees/useLignes";
import type { Contact, ContactListe, Segment } from "../../donnees/lignes";
import { lireNombre } from "../../kit/format";
import { conditionARelancer, conditionNouveauCeMois, conditionSegment, debutMois, type AchatsContact } from "./modele";

export interface ContactCalcule {
  contact: Contact;
  achats: AchatsContact;
}

/** A row of the list: the contact, and its purchases as counted by the database (without their detail). */
export function enCalcule(ligne: ContactListe): ContactCalcule {
  return {
    contact: ligne,
    achats: { achats: [], n: lireNombre(ligne.achats_n), total: lireNombre(ligne.achats_total), dernier: ligne.dernier_achat ?? null },
  };
}

/** The tables whose changes change a contact's row of the list. */
export const TABLES_LISTE = ["contacts", "ventes", "factures"];

export function sourceContacts(entrepriseId: string | null | undefined, filtre?: Filtre): SourceTableau<ContactCalcule> {
  return {
    table: "contacts_liste",
    entrepriseId,
    filtre,
    recherche: "recherche",
    departage: "nom_tri",
    tables: TABLES_LISTE,
    convertir: (l) => enCalcule(l as unknown as ContactListe),
  };
}

export interface Vue {
  id: string;
  nom: string;
  condition: Filtre;
  segment?: Segment;
}

export const VUE_TOUS = "tous";
export const VUE_CLIENTS = "clients";
export const VUE_RELANCER = "relancer";
export const VUE_NOUVEAUX = "nouveaux";

export const conditionClients: Filtre = (q) => q.eq("type", "client");

export function vuesContacts(segments: Segment[], maintenant: number): Vue[] {
  return [
    { id: VUE_TOUS, nom: "Tous", condition: (q) => q },
    { id: VUE_CLIENTS, nom: "Clients", condition: conditionClients },
    { id: VUE_RELANCER, nom: "À relancer", condition: conditionARelancer(maintenant) },
    { id: VUE_NOUVEAUX, nom: "Nouveaux ce mois", condition: (q) => conditionNouveauCeMois(maintenant)(conditionClients(q)) },
    ...segments.map((s) => ({ id: s.id, nom: s.nom, segment: s, condition: conditionSegment(s.filtre, maintenant) })),
  ];
}

/** The view of that id, "Tous" when none has it. */
export const vueCourante = (vues: Vue[], id: string) => vues.find((v) => v.id === id) ?? vues[0];

/** The figures as `contacts_chiffres` counts them over the customers. */
export interface Figures {
  clients: number;
  clients_il_y_a_un_mois: number;
  nouveaux: number;
  /** Last month's new customers at the same point of the month. */
  precedents: number;
  acheteurs: number;
  fideles: number;
  /** Sum of the buyers' totals and of their purchase counts. */
  total_acheteurs: number;
  achats_acheteurs: number;
  /** New customers of each of the last twelve months, oldest first. */
  par_mois: number[];
}

/** The first instants of the last twelve local months, oldest first, then of the next one. */
export function debutsDesMois(maintenant: number): string[] {
  return Array.from({ length: 13 }, (_, i) => new Date(debutMois(maintenant, i - 11)).toISOString());
}

export const NOM_MOIS = new Intl.DateTimeFormat("fr-FR", { month: "long" });

/** The name of the list's export: the firm's, then the view's for any view but "Tous". */
export function nomExportContacts(nomEntreprise: string, vue: Pick<Vue, "id" | "nom">): string {
  return `Clients ${nomEntreprise}${vue.id === VUE_TOUS ? "" : ` - ${vue.nom}`}`;
}
