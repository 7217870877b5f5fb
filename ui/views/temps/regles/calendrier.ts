// Calendar days as the labour rules count them: a day text "YYYY-MM-DD" is turned into a date at
// noon local time before any arithmetic, so that a daylight-saving change never moves it.

import { midiDuJour } from "../../../kit/format";

const deux = (n: number) => String(n).padStart(2, "0");

export function texteDuJour(date: Date): string {
  return `${date.getFullYear()}-${deux(date.getMonth() + 1)}-${deux(date.getDate())}`;
}

export function decalerJour(jour: string, n: number): string {
  const d = midiDuJour(jour);
  d.setDate(d.getDate() + n);
  return texteDuJour(d);
}

/** 0 for Sunday through 6 for Saturday. */
export function jourDeSemaine(jour: string): number {
  return midiDuJour(jour).getDay();
}

export function lundiDe(jour: string): string {
  return decalerJour(jour, -((jourDeSemaine(jour) + 6) % 7));
}

/** The local calendar day of an instant. */
export function jourDeLInstant(instant: string | number | Date): string {
  return texteDuJour(new Date(instant));
}

/** Calendar days from `de` to `a`, both included (0 when reversed). */
export function joursCalendaires(de: string, a: string): number {
  if (a < de) return 0;
  return Math.round((midiDuJour(a).getTime() - midiDuJour(de).getTime()) / 86_400_000) + 1;
}

/** Easter Sunday of a year (anonymous Gregorian algorithm). */
export function datePaques(annee: number): string {
  const a = annee % 19;
  const b = Math.floor(annee / 100);
  const c = annee % 100;
  const d = Math.floor(b / 4);
  const e = b % 4;
  const f = Math.floor((b + 8) / 25);
  const g = Math.floor((b - f + 1) / 3);
  const h = (19 * a + b - d - g + 15) % 30;
  const i = Math.floor(c / 4);
  const k = c % 4;
  const l = (32 + 2 * e + 2 * i - h - k) % 7;
  const m = Math.floor((a + 11 * h + 22 * l) / 451);
  const mois = Math.floor((h + l - 7 * m + 114) / 31);
  const jour = ((h + l - 7 * m + 114) % 31) + 1;
  return `${annee}-${deux(mois)}-${deux(jour)}`;
}

const ferieParAnnee = new Map<number, ReadonlySet<string>>();

/** The eleven French public holidays of a year. */
export function joursFeries(annee: number): ReadonlySet<string> {
  let feries = ferieParAnnee.get(annee);
  if (!feries) {
    const paques = datePaques(annee);
    const fixes = ["01-01", "05-01", "05-08", "07-14", "08-15", "11-01", "11-11", "12-25"].map((md) => `${annee}-${md}`);
    feries = new Set([...fixes, decalerJour(paques, 1), decalerJour(paques, 39), decalerJour(paques, 50)]);
    ferieParAnnee.set(annee, feries);
  }
  return feries;
}

export function estFerie(jour: string): boolean {
  return joursFeries(Number(jour.slice(0, 4))).has(jour);
}

/** Leave is counted in working days Monday to Saturday: not a Sunday, not a public holiday. */
export function jourOuvrable(jour: string): boolean {
  return jourDeSemaine(jour) !== 0 && !estFerie(jour);
}

/** First and last day of a month "YYYY-MM". */
export function bornesMois(mois: string): { premier: string; dernier: string } {
  const [a, m] = mois.split("-").map(Number);
  return { premier: `${mois}-01`, dernier: texteDuJour(new Date(a, m, 0, 12)) };
}

/** The Mondays of the calendar weeks whose Sunday falls within the month. */
export function semainesDuMois(mois: string): string[] {
  const { premier, dernier } = bornesMois(mois);
  const lundis: string[] = [];
  for (let jour = premier; jour <= dernier; jour = decalerJour(jour, 1)) {
    if (jourDeSemaine(jour) === 0) lundis.push(decalerJour(jour, -6));
  }
  return lundis;
}
