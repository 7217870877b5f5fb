// The micro-enterprise calendar: declaration periods and their deadlines, finished months, and the
// year's turnover ceilings and VAT franchise thresholds.
import { jourIso } from "../../../kit/format";
import { numeroJour, type PeriodeJours } from "../../../ventes/finances";
import { majuscule } from "../../../kit/texte";

export type Periodicite = "mensuelle" | "trimestrielle";

export interface PeriodeDeclaration {
  periode: string;
  debut: string;
  fin: string;
  limite: string;
  mois: string[];
}

export const SEUILS_MICRO = {
  annee: 2026,
  micro: { vente: 203_100, services: 83_600 },
  tva: { vente: 85_000, venteMajore: 93_500, services: 37_500, servicesMajore: 41_250 },
  sources: ["https://entreprendre.service-public.fr/vosdroits/F32353", "https://entreprendre.service-public.fr/vosdroits/F21746"],
} as const;

export const SITE_DECLARATION = "https://autoentrepreneur.urssaf.fr";

const MOIS_LONG = new Intl.DateTimeFormat("fr-FR", { month: "long", year: "numeric" });
const cleMois = (a: number, m: number) => {
  const d = new Date(a, m, 1, 12);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}`;
};

/** The last day of a month at noon; months past 11 roll into the next year. */
export function finDeMois(annee: number, mois: number): Date {
  return new Date(annee, mois + 1, 0, 12);
}

export function nomMois(mois: string): string {
  const [a, m] = mois.split("-").map(Number);
  return majuscule(MOIS_LONG.format(new Date(a, m - 1, 15, 12)));
}

function periodeDe(annee: number, mois: number, pas: number): PeriodeDeclaration {
  const premier = new Date(annee, mois, 1, 12);
  const a = premier.getFullYear();
  const m = premier.getMonth();
  const fin = finDeMois(a, m + pas - 1);
  const limite = finDeMois(fin.getFullYear(), fin.getMonth() + 1);
  const trimestre = Math.floor(m / 3) + 1;
  const libelle = pas === 1 ? MOIS_LONG.format(premier) : `${trimestre}${trimestre === 1 ? "er" : "e"} trimestre ${a}`;
  return {
    periode: majuscule(libelle),
    debut: jourIso(premier),
    fin: jourIso(fin),
    limite: jourIso(limite),
    mois: Array.from({ length: pas }, (_, k) => cleMois(a, m + k)),
  };
}

const pasDe = (p: Periodicite) => (p === "trimestrielle" ? 3 : 1);

/** The declaration periods that start inside the period and not after today, newest first, at most 200. */
export function periodesUrssaf(periodicite: Periodicite, periode: PeriodeJours, maintenant = new Date()): PeriodeDeclaration[] {
  const pas = pasDe(periodicite);
  const [a, m] = periode.debut.split("-").map(Number);
  let mois = m - 1;
  if (pas === 3) mois -= mois % 3;
  const fin = numeroJour(periode.fin);
  const aujourdhui = numeroJour(jourIso(maintenant));
  const liste: PeriodeDeclaration[] = [];
  for (let k = 0; liste.length < 200; k++) {
    const p = periodeDe(a, mois + k * pas, pas);
    const debut = numeroJour(p.debut);
    if (debut > fin || debut > aujourdhui) break;
    liste.push(p);
  }
  return liste.reverse();
}

/** The next n declarations whose deadline is today or later, oldest first. */
export function prochainesDeclarations(periodicite: Periodicite, date = new Date(), n = 4): PeriodeDeclaration[] {
  const pas = pasDe(periodicite);
  let mois = date.getMonth() - 1;
  const annee = date.getFullYear();
  const debutMois = new Date(annee, mois, 1);
  mois = debutMois.getMonth();
  const a = debutMois.getFullYear();
  if (pas === 3) mois -= mois % 3;
  const jour = numeroJour(jourIso(date));
  const liste: PeriodeDeclaration[] = [];
  for (let k = 0; liste.length < n && k < 1000; k++) {
    const p = periodeDe(a, mois + k * pas, pas);
    if (numeroJour(p.limite) >= jour) liste.push(p);
  }
  return liste;
}

/** Every month from `depuis` (YYYY-MM) to the month before the current one, newest first. */
export function moisTermines(depuis: string, maintenant = new Date()): string[] {
  const [a, m] = depuis.split("-").map(Number);
  const liste: string[] = [];
  for (
    let d = new Date(a, m - 1, 1, 12);
    d < new Date(maintenant.getFullYear(), maintenant.getMonth(), 1);
    d = new Date(d.getFullYear(), d.getMonth() + 1, 1, 12)
  ) {
    liste.push(cleMois(d.getFullYear(), d.getMonth()));
  }
  return liste.reverse();
}
