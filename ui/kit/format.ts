// French texts of amounts, numbers, dates and times, and the reading of numbers typed by users.

import { ventilerTva } from "../ventes/totaux";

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

export function nombreFr(n: number | null | undefined): string {
  return n === null || n === undefined ? "—" : NOMBRE.format(n);
}

/** A count with its word: "1 élément", "1 234 éléments" ("s" added above 1). */
export function texteCompte(n: number, singulier: string, pluriel = `${singulier}s`): string {
  return `${NOMBRE.format(n)} ${n > 1 ? pluriel : singulier}`;
}

export function dateCourte(d: DateSaisie | null | undefined): string {
  return d === null || d === undefined || d === "" ? "—" : DATE_COURTE.format(lireDate(d));
}

export function dateLongue(d: DateSaisie | null | undefined): string {
  return d === null || d === undefined || d === "" ? "—" : DATE_LONGUE.format(lireDate(d));
}

export function heureCourte(d: DateSaisie): string {
  return HEURE.format(lireDate(d));
}

function deuxChiffres(n: number): string {
  return String(n).padStart(2, "0");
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
export { lireNombre, saisieMontant, saisieNombre } from "./nombres";

export interface LigneMontant {
  quantite: unknown;
  prix_ht: unknown;
  tva: unknown;
}

export interface Totaux {
  ht: number;
  tva: number;
  ttc: number;
}

/** HT, TVA and TTC of sales or order lines: the same rule as every stored document total. */
export function totauxLignes(lignes: LigneMontant[], remise: unknown = 0, avecTva = true): Totaux {
  const { ht, tva, ttc } = ventilerTva(lignes, remise, avecTva);
  return { ht, tva, ttc };
}

export function avecPoint(phrase: string): string {
  return phrase.endsWith(".") ? phrase : `${phrase}.`;
}
