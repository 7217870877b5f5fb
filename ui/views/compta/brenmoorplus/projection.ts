// The maker's app subscription: the averages of its real sales, the assumptions drawn from the live
// figures, the month-by-month projection of subscribers and net earnings, and what a monthly target
// asks in new subscribers.
import { lireNombre } from "../../../kit/format";
import type { Vente } from "../../../donnees/lignes";

export interface ChiffresAbonnes {
  payants?: number;
  mensuels?: number;
  annuels?: number;
  nouveaux_30j?: number;
  annuels_30j?: number;
  resilies?: number;
  essais?: number;
  offerts?: number;
}

export interface Hypotheses {
  nouveaux: number;
  partAnnuels: number;
  netMensuel: number;
  netAnnuel: number;
  /** Monthly share of subscribers who leave, in percent. */
  departs: number;
  horizon: number;
}

export type Scenario = "prudent" | "realiste" | "optimiste";
export const FACTEURS: Record<Scenario, number> = { prudent: 0.7, realiste: 1, optimiste: 1.4 };

const JOUR_MS = 86_400_000;
const DEPARTS_MIN = 0.005;

export const estVenteAppli = (v: Pick<Vente, "source">) => v.source.startsWith("brenmoorplus");
const estAnnuel = (v: Pick<Vente, "libelle">) => (v.libelle ?? "").toLowerCase().includes("annuel");
const centimes = (v: Vente) => Math.round(lireNombre(v.net) * 100);
// Worked in whole cents, so that 29,99 and 25,00 average to 27,50.
const moyenne = (ventes: Vente[]) => (ventes.length ? Math.round(ventes.reduce((t, v) => t + centimes(v), 0) / ventes.length) / 100 : 0);

/** The net of the last 30 days and the average net of a month's and of a year's subscription. */
export function moyennesVentes(ventes: Vente[], maintenant = Date.now()): { net30: number; netMensuel: number; netAnnuel: number } {
  const appli = ventes.filter(estVenteAppli);
  const depuis = (jours: number) => appli.filter((v) => new Date(v.date).getTime() >= maintenant - jours * JOUR_MS);
  const net30 = depuis(30).reduce((t, v) => t + centimes(v), 0) / 100;
  const positives = appli.filter((v) => lireNombre(v.net) > 0);
  const recentes = depuis(90).filter((v) => lireNombre(v.net) > 0);
  const choisir = (annuel: boolean) => {
    const parmi = recentes.filter((v) => estAnnuel(v) === annuel);
    return moyenne(parmi.length ? parmi : positives.filter((v) => estAnnuel(v) === annuel));
  };
  return { net30, netMensuel: choisir(false), netAnnuel: choisir(true) };
}

export function hypothesesDepuis(live: ChiffresAbonnes, moyennes: { netMensuel: number; netAnnuel: number }): Hypotheses {
  const nouveaux = live.nouveaux_30j ?? 0;
  const payants = live.payants ?? 0;
  return {
    nouveaux,
    partAnnuels: nouveaux ? Math.round(((live.annuels_30j ?? 0) / nouveaux) * 100) : 0,
    netMensuel: moyennes.netMensuel,
    netAnnuel: moyennes.netAnnuel,
    departs: payants ? Math.round(((live.resilies ?? 0) / payants) * 1000) / 10 : 0,
    horizon: 12,
  };
}

export interface MoisProjete {
  /** The first day of the month, as YYYY-MM-01. */
  mois: string;
  abonnes: number;
  net: number;
}

const premierDuMoisDans = (maintenant: Date, k: number) => {
  const d = new Date(maintenant.getFullYear(), maintenant.getMonth() + k, 1);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-01`;
};

/** Subscribers and net earnings month by month: monthly subscribers leave at the churn each month,
 * yearly ones are renewed (or lost) twelve months after they came. */
export function projeter(h: Hypotheses, live: ChiffresAbonnes, scenario: Scenario, maintenant = new Date()): MoisProjete[] {
  const t = h.nouveaux * FACTEURS[scenario];
  const c = Math.max(DEPARTS_MIN, h.departs / 100);
  const y = (1 - c) ** 12;
  const p = h.partAnnuels / 100;
  let a = live.mensuels ?? 0;
  let s = live.annuels ?? 0;
  const nouveauxAnnuels: number[] = [];
  const lignes: MoisProjete[] = [];
  for (let k = 1; k <= h.horizon; k++) {
    a = a * (1 - c) + t * (1 - p);
    const r = t * p;
    nouveauxAnnuels[k] = r;
    const anciens = k > 12 ? nouveauxAnnuels[k - 12] : 0;
    const o = anciens * y;
    s = s + r - anciens * (1 - y);
    const net = a * h.netMensuel + r * h.netAnnuel + o * h.netAnnuel;
    lignes.push({ mois: premierDuMoisDans(maintenant, k), abonnes: Math.round(a + s), net: Math.round(net) });
  }
  return lignes;
}

/** New subscribers needed each month for the target once the pace is set (null when one subscriber
 * earns nothing), and the ceiling of monthly subscribers at the present pace. */
export function objectif(h: Hypotheses, cible: number): { besoin: number | null; plafond: number } {
  const c = Math.max(DEPARTS_MIN, h.departs / 100);
  const p = h.partAnnuels / 100;
  const w = ((1 - p) * h.netMensuel) / c + (p * h.netAnnuel) / (1 - (1 - c) ** 12);
  return { besoin: w > 0 ? Math.ceil(cible / w) : null, plafond: Math.round((h.nouveaux * (1 - p)) / c) };
}
