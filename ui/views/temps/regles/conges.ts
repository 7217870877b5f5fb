// The paid-leave balance: 2.5 working days per month worked, 2 per month of sick leave (24 at most).
import { joursDansPeriode } from "./absences";
import { decalerJour, texteDuJour } from "./calendrier";
import type { Contrat } from "./contrat";
import { midiDuJour } from "../../../kit/format";
import type { Absence } from "../../../donnees/lignes";

export interface SoldeConges {
  debutPeriode: string;
  moisComptes: number;
  acquis: number;
  dontMaladie: number;
  pris: number;
  enAttente: number;
  report: number;
  solde: number;
}

const arrondiDixieme = (x: number) => Math.round(x * 10) / 10;

/** Start of the current paid-leave period; "06-01" when the setting is missing or malformed. */
export function debutPeriodeConges(reglage: string | null | undefined, aujourdhui: string): string {
  const md = typeof reglage === "string" && /^\d{2}-\d{2}$/.test(reglage) ? reglage : "06-01";
  const annee = Number(aujourdhui.slice(0, 4));
  const cetteAnnee = `${annee}-${md}`;
  return cetteAnnee <= aujourdhui ? cetteAnnee : `${annee - 1}-${md}`;
}

/** The last day of a leave period: the day before the same date one year later. */
export function finPeriodeConges(debut: string): string {
  const d = midiDuJour(debut);
  return decalerJour(texteDuJour(new Date(d.getFullYear() + 1, d.getMonth(), d.getDate(), 12)), -1);
}

/** The day before the same day number of the next month (a missing day rolls into the month after). */
function finDeTranche(debut: string): string {
  const d = midiDuJour(debut);
  return decalerJour(texteDuJour(new Date(d.getFullYear(), d.getMonth() + 1, d.getDate(), 12)), -1);
}

function joursCouverts(absences: readonly Absence[], type: string, de: string, a: string): number {
  const couverts = new Set<string>();
  for (const abs of absences) {
    if (abs.type !== type || abs.statut !== "acceptee") continue;
    const debut = abs.debut > de ? abs.debut : de;
    const fin = abs.fin < a ? abs.fin : a;
    for (let jour = debut; jour <= fin; jour = decalerJour(jour, 1)) couverts.add(jour);
  }
  return couverts.size;
}

export function soldeConges(
  user: string,
  absences: readonly Absence[],
  contrat: Pick<Contrat, "date_entree" | "cp_report">,
  reglage: string | null | undefined,
  aujourdhui: string,
): SoldeConges {
  const periode = debutPeriodeConges(reglage, aujourdhui);
  const siennes = absences.filter((a) => a.user_id === user);
  const debut = contrat.date_entree && contrat.date_entree > periode ? contrat.date_entree : periode;
  let acquis = 0;
  let maladie = 0;
  let moisComptes = 0;
  let tranche = debut;
  for (let i = 0; i < 12; i += 1) {
    const fin = finDeTranche(tranche);
    if (fin >= aujourdhui) break;
    const t = Math.round((midiDuJour(fin).getTime() - midiDuJour(tranche).getTime()) / 86_400_000) + 1;
    const s = Math.min(t, joursCouverts(siennes, "maladie", tranche, fin));
    const u = Math.min(t - s, joursCouverts(siennes, "sans_solde", tranche, fin));
    acquis += (2.5 * (t - s - u)) / t + (2 * s) / t;
    maladie += (2 * s) / t;
    moisComptes += 1;
    tranche = decalerJour(fin, 1);
  }
  if (maladie > 24) acquis -= maladie - 24;
  const acquisArrondi = Math.min(30, arrondiDixieme(acquis));
  const somme = (statut: string) =>
    siennes
      .filter((a) => a.type === "cp" && a.statut === statut && a.fin >= periode)
      .reduce((total, a) => total + joursDansPeriode(a, periode, "9999-12-31"), 0);
  const pris = somme("acceptee");
  const report = Number(contrat.cp_report) || 0;
  return {
    debutPeriode: debut,
    moisComptes,
    acquis: acquisArrondi,
    dontMaladie: arrondiDixieme(maladie),
    pris,
    enAttente: somme("en_attente"),
    report,
    solde: Math.round((report + acquisArrondi - pris) * 10) / 10,
  };
}
