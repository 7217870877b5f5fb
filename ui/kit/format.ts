// French texts of amounts, numbers, dates and times, and the reading of numbers typed by users.

const EUROS = new Intl.NumberFormat("fr-FR", { style: "currency", currency: "EUR" });
const EUROS_RONDS = new Intl.NumberFormat("fr-FR", {
  style: "currency",
  currency: "EUR",
  minimumFractionDigits: 0,
  maximumFractionDigits: 0,
});
const NOMBRE = new Intl.NumberFormat("fr-FR");
const DATE_COURTE = new Intl.DateTimeFormat("fr-FR", { day: "numeric", month: "short" });
const DATE_LONGUE = new Intl.DateTimeFormat("fr-FR", { weekday: "long", day: "numeric", month: "long" });
const HEURE = new Intl.DateTimeFormat("fr-FR", { hour: "2-digit", minute: "2-digit" });

export type DateSaisie = Date | string | number;

/** A date, an ISO instant or a calendar day YYYY-MM-DD (read as that local day). */
export function lireDate(d: DateSaisie): Date {
  if (d instanceof Date) return d;
  if (typeof d === "string") {
    const jour = /^(\d{4})-(\d{2})-(\d{2})$/.exec(d);
    if (jour) return new Date(Number(jour[1]), Number(jour[2]) - 1, Number(jour[3]));
  }
  return new Date(d);
}

/** Rounds to the cent, halves upward, exactly for the decimal value as written (1.005 gives 1.01). */
export function arrondiCents(x: number): number {
  if (!Number.isFinite(x)) return x;
  const texte = String(x);
  if (/e/i.test(texte)) return Math.round(x * 100) / 100 || 0;
  return Number(`${Math.round(Number(`${texte}e2`))}e-2`) || 0;
}

export function formaterEuros(montant: number | null | undefined): string {
  return EUROS.format(montant ?? 0);
}

/** Euros without decimals: "1 235 €". */
export function eurosRonds(montant: number | null | undefined): string {
  return EUROS_RONDS.format(montant ?? 0);
}

/** A number as typed back or printed with its decimal comma: 12.5 gives "12,5" (a text keeps its digits, nothing gives ""). */
export function virgule(x: unknown): string {
  return String(x ?? "").replace(".", ",");
}

export function nombreFr(n: number | null | undefined): string {
  return n === null || n === undefined ? "—" : NOMBRE.format(n);
}

/** A number in French to two decimals at most: 2.456 gives "2,46", 1200 gives "1 200". */
export function nombreArrondi(x: number): string {
  return nombreFr(Math.round(x * 100) / 100);
}

/** A count with its word: "1 élément", "1 234 éléments", "3 mois" ("s" added above 1, in a phrase to its last
 * word, unless it ends in one). */
export function texteCompte(n: number, singulier: string, pluriel = singulier.endsWith("s") ? singulier : `${singulier}s`): string {
  return `${NOMBRE.format(n)} ${n > 1 ? pluriel : singulier}`;
}

/** The plural mark of a count: "s" above 1, else nothing; with a word, that word so marked ("clients", "client"). */
export function pluriel(n: number, mot = ""): string {
  return n > 1 ? `${mot}s` : mot;
}

/** Nothing typed or stored: null, undefined or the empty text (0 and false are values). */
export function estVide(x: unknown): x is null | undefined | "" {
  return x === null || x === undefined || x === "";
}

export function dateCourte(d: DateSaisie | null | undefined): string {
  return estVide(d) ? "—" : DATE_COURTE.format(lireDate(d));
}

export function dateLongue(d: DateSaisie | null | undefined): string {
  return estVide(d) ? "—" : DATE_LONGUE.format(lireDate(d));
}

export function heureCourte(d: DateSaisie): string {
  return HEURE.format(lireDate(d));
}

function deuxChiffres(n: number): string {
  return String(n).padStart(2, "0");
}

/** A day "YYYY-MM-DD" (or the day of an ISO text) as that local day at noon, which a daylight-saving change never moves to another day. */
export function midiDuJour(jour: string): Date {
  const [a, m, j] = jour.slice(0, 10).split("-").map(Number);
  return new Date(a, m - 1, j, 12);
}

/** A date's local day, as the instant of its 00:00 (dates of the kind YYYY-MM-DD read as local days). */
export function debutJour(d: DateSaisie): number {
  const x = lireDate(d);
  return new Date(x.getFullYear(), x.getMonth(), x.getDate()).getTime();
}

const JOURS_MS = 86_400_000;

/** "Aujourd'hui", "Hier", or the long French date with the weekday (the year only when not this year). */
export function libelleJour(d: DateSaisie, maintenant: Date = new Date()): string {
  const date = lireDate(d);
  const ecart = Math.round((debutJour(maintenant) - debutJour(date)) / JOURS_MS);
  if (ecart === 0) return "Aujourd'hui";
  if (ecart === 1) return "Hier";
  return date.toLocaleDateString("fr-FR", {
    weekday: "long",
    day: "numeric",
    month: "long",
    ...(date.getFullYear() !== maintenant.getFullYear() ? { year: "numeric" } : {}),
  });
}

/** The local calendar day as YYYY-MM-DD. */
export function jourIso(d: Date = new Date()): string {
  return `${d.getFullYear()}-${deuxChiffres(d.getMonth() + 1)}-${deuxChiffres(d.getDate())}`;
}

export function ilYa(d: DateSaisie, maintenant: number = Date.now()): string {
  const s = (maintenant - lireDate(d).getTime()) / 1000;
  if (s < 60) return "à l'instant";
  if (s < 3600) return `il y a ${Math.floor(s / 60)} min`;
  if (s < 86400) return `il y a ${Math.floor(s / 3600)} h`;
  if (s < 604800) return `il y a ${Math.floor(s / 86400)} j`;
  return dateCourte(d);
}

/** Reads a number typed by a user ("1 234,5" gives 1234.5); 0 when unreadable. */
export { lectureMontant, lireMontant, lireNombre, saisieMontant, saisieNombre } from "./nombres";

export function avecPoint(phrase: string): string {
  return phrase.endsWith(".") ? phrase : `${phrase}.`;
}
