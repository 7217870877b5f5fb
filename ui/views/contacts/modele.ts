// A contact as the customers page reads it, and what is derived from it: display name, customer
// since, new, to win back, loyal, tags, dates and the saved segments' test.
import { dateCourte, estVide, lireDate, type DateSaisie } from "../../kit/format";
import type { Ton } from "../../kit";
import type { Filtre } from "../../donnees/useLignes";
import type { Contact, FiltreSegment } from "../../donnees/lignes";

export interface Achat {
  id: string;
  date: string;
  titre: string;
  detail: string;
  montant: number;
  source: string;
}

export interface AchatsContact {
  achats: Achat[];
  n: number;
  total: number;
  dernier: string | null;
}

export const AUCUN_ACHAT: AchatsContact = { achats: [], n: 0, total: 0, dernier: null };

export type TypeContact = "client" | "fournisseur" | "partenaire" | "autre";

export const TYPES_CONTACT: { id: TypeContact; nom: string }[] = [
  { id: "client", nom: "Client" },
  { id: "fournisseur", nom: "Fournisseur" },
  { id: "partenaire", nom: "Partenaire" },
  { id: "autre", nom: "Autre" },
];

export function libelleType(type: string | null | undefined): string {
  return TYPES_CONTACT.find((t) => t.id === type)?.nom ?? "Contact";
}

export const JOUR_MS = 86_400_000;
export const JOURS_NOUVEAU = 30;
export const JOURS_RELANCE = 90;

export function nomAffiche(c: Pick<Contact, "nom" | "societe">): string {
  return aSociete(c) ? (c.societe as string) : c.nom;
}

export const aSociete = (c: Pick<Contact, "societe">) => Boolean(c.societe?.trim());

/** The date since which the contact is a customer: the shop's when it has one. */
export function clientDepuis(c: Pick<Contact, "infos_boutique" | "created_at">): string {
  return c.infos_boutique?.client_depuis || c.created_at;
}

export const instant = (d: DateSaisie) => lireDate(d).getTime();

export const estFidele = (a: Pick<AchatsContact, "n">) => a.n >= 2;

// Conditions on the customers list as the service reads it (`contacts_liste`: each contact with its
// purchase count `achats_n`, total `achats_total`, last purchase `dernier_achat` and `client_depuis`).
const iso = (t: number) => new Date(t).toISOString();
const sansCondition: Filtre = (q) => q;

/** A customer who bought and whose last purchase is more than 90 days old. */
export const conditionARelancer =
  (maintenant: number): Filtre =>
  (q) =>
    q
      .eq("type", "client")
      .gt("achats_n", 0)
      .lt("dernier_achat", iso(maintenant - JOURS_RELANCE * JOUR_MS));

export const conditionFideles: Filtre = (q) => q.gte("achats_n", 2);

/** The first instant of the local month `decalage` months from the one of `maintenant`. */
export function debutMois(maintenant: number, decalage = 0): number {
  const d = new Date(maintenant);
  return new Date(d.getFullYear(), d.getMonth() + decalage, 1).getTime();
}

/** New this month: customer since the first day of the current month, up to now plus one day. */
export const conditionNouveauCeMois =
  (maintenant: number): Filtre =>
  (q) =>
    q.gte("client_depuis", iso(debutMois(maintenant))).lte("client_depuis", iso(maintenant + JOUR_MS));

const JOUR_MOIS = new Intl.DateTimeFormat("fr-FR", { day: "numeric", month: "short", year: "numeric" });

/** A date of the page: day and short month this year, with the year otherwise; "—" when empty. */
export function dateContact(d: DateSaisie | null | undefined, maintenant: number = Date.now()): string {
  if (estVide(d)) return "—";
  const date = lireDate(d);
  return date.getFullYear() === new Date(maintenant).getFullYear() ? dateCourte(date) : JOUR_MOIS.format(date);
}

export const etiquettesDe = (c: Pick<Contact, "etiquettes">): string[] => c.etiquettes ?? [];

/** Tags trimmed, empty ones dropped, duplicates removed (the first kept). */
export function nettoyerEtiquettes(etiquettes: string[]): string[] {
  return [...new Set(etiquettes.map((e) => e.trim()).filter((e) => e !== ""))];
}

export interface FiltreAchats {
  id: string;
  nom: string;
  condition: (maintenant: number) => Filtre;
}

export const FILTRES_ACHATS: FiltreAchats[] = [
  { id: "", nom: "Peu importe", condition: () => sansCondition },
  { id: "acheteurs", nom: "Ont déjà acheté", condition: () => (q) => q.gt("achats_n", 0) },
  { id: "fideles", nom: "Fidèles (2 achats ou +)", condition: () => conditionFideles },
  { id: "relancer", nom: `Sans achat depuis ${JOURS_RELANCE} j`, condition: conditionARelancer },
  {
    id: "nouveaux",
    nom: `Nouveaux (${JOURS_NOUVEAU} j)`,
    condition: (maintenant) => (q) => q.gt("client_depuis", iso(maintenant - JOURS_NOUVEAU * JOUR_MS)),
  },
  { id: "aucun", nom: "Jamais acheté", condition: () => (q) => q.eq("achats_n", 0) },
];

/** A segment's conditions: its type, at least one of its tags, its purchase filter. */
export function conditionSegment(filtre: FiltreSegment | null, maintenant: number): Filtre {
  const f = filtre ?? {};
  const tags = f.etiquettes ?? [];
  const achats = f.achats ? FILTRES_ACHATS.find((x) => x.id === f.achats) : undefined;
  return (q) => {
    let r = q;
    if (f.type) r = r.eq("type", f.type);
    if (tags.length > 0) r = r.overlaps("etiquettes", tags);
    return achats ? achats.condition(maintenant)(r) : r;
  };
}

/** The `ordre` of a new segment: the time in milliseconds, kept within a 32-bit integer. */
export const ordreNouveauSegment = (maintenant: number = Date.now()) => maintenant % 1_000_000_000;

export interface StatutDocument {
  texte: string;
  ton?: Ton;
}

const STATUTS_DOCUMENTS: Record<string, StatutDocument> = {
  brouillon: { texte: "Brouillon" },
  envoyee: { texte: "Envoyée", ton: "accent" },
  payee: { texte: "Payée", ton: "vert" },
  en_retard: { texte: "En retard", ton: "rouge" },
  annulee: { texte: "Annulée" },
  accepte: { texte: "Accepté", ton: "vert" },
  refuse: { texte: "Refusé", ton: "rouge" },
};

export function statutDocument(type: string, statut: string): StatutDocument | null {
  if (type === "devis" && statut === "envoyee") return { texte: "Envoyé", ton: "accent" };
  return STATUTS_DOCUMENTS[statut] ?? null;
}

/** The firm whose customers are pets' owners has its own examples. */
export function textesFiche(slug: string | null | undefined): { placeholderNote: string; aideASavoir: string } {
  return slug === "pelvarin"
    ? {
        placeholderNote: "Ajouter une note (appel, préférence, nom de l'animal…)",
        aideASavoir: "Ex. : nom et race du chien, habitudes, allergies…",
      }
    : {
        placeholderNote: "Ajouter une note (appel, rendez-vous, préférence…)",
        aideASavoir: "Les notes datées se mettent dans l'activité de la fiche.",
      };
}
