// A contact as the customers page reads it, and what is derived from it: display name, customer
// since, new, to win back, loyal, tags, dates and the saved segments' test.
import { dateCourte, lireDate, type DateSaisie } from "../../kit/format";
import type { Ton } from "../../kit";
import type { Contact } from "../../donnees/lignes";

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

export const deLaBoutique = (c: Pick<Contact, "source">) => c.source === "shopify";

/** The date since which the contact is a customer: the shop's when it has one. */
export function clientDepuis(c: Pick<Contact, "infos_boutique" | "created_at">): string {
  return c.infos_boutique?.client_depuis || c.created_at;
}

export const instant = (d: DateSaisie) => lireDate(d).getTime();

export function estNouveau(c: Contact, maintenant: number): boolean {
  return maintenant - instant(clientDepuis(c)) < JOURS_NOUVEAU * JOUR_MS;
}

export function estARelancer(c: Contact, a: AchatsContact, maintenant: number): boolean {
  return c.type === "client" && a.n > 0 && a.dernier !== null && maintenant - instant(a.dernier) > JOURS_RELANCE * JOUR_MS;
}

export const estFidele = (a: AchatsContact) => a.n >= 2;

/** The first instant of the local month `decalage` months from the one of `maintenant`. */
export function debutMois(maintenant: number, decalage = 0): number {
  const d = new Date(maintenant);
  return new Date(d.getFullYear(), d.getMonth() + decalage, 1).getTime();
}

/** New this month: customer since the first day of the current month, up to now plus one day. */
export function nouveauCeMois(c: Contact, maintenant: number): boolean {
  const t = instant(clientDepuis(c));
  return t >= debutMois(maintenant) && t <= maintenant + JOUR_MS;
}

const JOUR_MOIS = new Intl.DateTimeFormat("fr-FR", { day: "numeric", month: "short", year: "numeric" });

/** A date of the page: day and short month this year, with the year otherwise; "—" when empty. */
export function dateContact(d: DateSaisie | null | undefined, maintenant: number = Date.now()): string {
  if (d === null || d === undefined || d === "") return "—";
  const date = lireDate(d);
  return date.getFullYear() === new Date(maintenant).getFullYear() ? dateCourte(date) : JOUR_MOIS.format(date);
}

export const etiquettesDe = (c: Pick<Contact, "etiquettes">): string[] => c.etiquettes ?? [];

/** Tags trimmed, empty ones dropped, duplicates removed (the first kept). */
export function nettoyerEtiquettes(etiquettes: string[]): string[] {
  return [...new Set(etiquettes.map((e) => e.trim()).filter((e) => e !== ""))];
}

/** Every known tag, most used first; equal counts keep the order of first occurrence. */
export function etiquettesConnues(contacts: Pick<Contact, "etiquettes">[]): string[] {
  const comptes = new Map<string, number>();
  for (const c of contacts) for (const e of etiquettesDe(c)) comptes.set(e, (comptes.get(e) ?? 0) + 1);
  return [...comptes.entries()].sort((a, b) => b[1] - a[1]).map(([e]) => e);
}

export interface FiltreAchats {
  id: string;
  nom: string;
  test: (c: Contact, a: AchatsContact, maintenant: number) => boolean;
}

export const FILTRES_ACHATS: FiltreAchats[] = [
  { id: "", nom: "Peu importe", test: () => true },
  { id: "acheteurs", nom: "Ont déjà acheté", test: (_c, a) => a.n > 0 },
  { id: "fideles", nom: "Fidèles (2 achats ou +)", test: (_c, a) => estFidele(a) },
  { id: "relancer", nom: `Sans achat depuis ${JOURS_RELANCE} j`, test: estARelancer },
  { id: "nouveaux", nom: `Nouveaux (${JOURS_NOUVEAU} j)`, test: (c, _a, maintenant) => estNouveau(c, maintenant) },
  { id: "aucun", nom: "Jamais acheté", test: (_c, a) => a.n === 0 },
];

export interface FiltreSegment {
  type?: string | null;
  etiquettes?: string[] | null;
  achats?: string | null;
}

export interface Segment {
  id: string;
  entreprise_id?: string;
  nom: string;
  filtre: FiltreSegment | null;
  ordre: number;
}

export function testSegment(filtre: FiltreSegment | null, c: Contact, a: AchatsContact, maintenant: number): boolean {
  const f = filtre ?? {};
  if (f.type && c.type !== f.type) return false;
  const tags = f.etiquettes ?? [];
  if (tags.length > 0 && !etiquettesDe(c).some((e) => tags.includes(e))) return false;
  const achats = f.achats ? FILTRES_ACHATS.find((x) => x.id === f.achats) : undefined;
  return !achats || achats.test(c, a, maintenant);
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

export const pluriel = (n: number, mot: string) => (n > 1 ? `${mot}s` : mot);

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
