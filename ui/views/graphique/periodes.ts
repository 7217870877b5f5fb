// Reporting periods: presets, custom ranges, the comparable previous period and their labels.
import { jourIso } from "../../kit/format";
import { ecrireStockage, lireStockage } from "../../plateforme/stockageLocal";
import { ajouterJours, ajouterMois, dernierJourDuMois, ecartJours, estFinDeMois, lireJour } from "./jours";

export type IdPeriode = "mois" | "moisDernier" | "trimestre" | "7j" | "30j" | "90j" | "12m" | "annee" | "anneeDerniere" | "perso";

export interface Periode {
  id: IdPeriode;
  debut: string;
  fin: string;
}

export type Regroupement = "jour" | "semaine" | "mois";

export const PERIODES: { id: IdPeriode; nom: string }[] = [
  { id: "mois", nom: "Ce mois" },
  { id: "moisDernier", nom: "Mois dernier" },
  { id: "trimestre", nom: "Ce trimestre" },
  { id: "7j", nom: "7 j" },
  { id: "30j", nom: "30 j" },
  { id: "90j", nom: "90 j" },
  { id: "12m", nom: "12 mois" },
  { id: "annee", nom: "Cette année" },
  { id: "anneeDerniere", nom: "Année dernière" },
  { id: "perso", nom: "Dates" },
];

export const PERIODES_GRAPHIQUE: IdPeriode[] = ["7j", "30j", "90j", "12m", "annee", "perso"];
export const PERIODES_FINANCES: IdPeriode[] = ["mois", "moisDernier", "trimestre", "annee", "anneeDerniere", "30j", "12m", "perso"];

export function estIdPeriode(id: unknown): id is IdPeriode {
  return PERIODES.some((p) => p.id === id);
}

export const ERREUR_DATE_PLAGE = "Choisis deux dates valides.";
export const ERREUR_PLAGE_FUTURE = "La période ne peut pas aller au-delà d'aujourd'hui.";

function estJour(texte: string): boolean {
  return /^\d{4}-\d{2}-\d{2}$/.test(texte) && jourIso(lireJour(texte)) === texte;
}

/** Why a custom range cannot be used, or null: two real days, neither after today. */
export function erreurPlage(plage: { debut: string; fin: string }, maintenant = new Date()): string | null {
  const debut = plage.debut.slice(0, 10);
  const fin = plage.fin.slice(0, 10);
  if (!estJour(debut) || !estJour(fin)) return ERREUR_DATE_PLAGE;
  const aujourdhui = jourIso(maintenant);
  return debut > aujourdhui || fin > aujourdhui ? ERREUR_PLAGE_FUTURE : null;
}

export function construirePeriode(id: string, plage?: { debut?: string | null; fin?: string | null }, maintenant = new Date()): Periode {
  const aujourdhui = jourIso(maintenant);
  const annee = maintenant.getFullYear();
  const mois = maintenant.getMonth();
  const jour = (a: number, m: number, j: number) => jourIso(new Date(a, m, j, 12));
  switch (id) {
    case "mois":
      return { id, debut: jour(annee, mois, 1), fin: aujourdhui };
    case "moisDernier": {
      const debut = jour(annee, mois - 1, 1);
      return { id, debut, fin: ajouterMois(debut, 0, true) };
    }
    case "trimestre":
      return { id, debut: jour(annee, mois - (mois % 3), 1), fin: aujourdhui };
    case "7j":
      return { id, debut: ajouterJours(aujourdhui, -6), fin: aujourdhui };
    case "90j":
      return { id, debut: ajouterJours(aujourdhui, -89), fin: aujourdhui };
    case "12m":
      return { id, debut: jour(annee, mois - 11, 1), fin: aujourdhui };
    case "annee":
      return { id, debut: jour(annee, 0, 1), fin: aujourdhui };
    case "anneeDerniere":
      return { id, debut: jour(annee - 1, 0, 1), fin: jour(annee - 1, 11, 31) };
    case "perso":
      if (plage?.debut && plage?.fin && !erreurPlage({ debut: plage.debut, fin: plage.fin }, maintenant)) {
        const [debut, fin] = [plage.debut.slice(0, 10), plage.fin.slice(0, 10)].sort();
        return { id, debut, fin };
      }
      break;
  }
  return { id: "30j", debut: ajouterJours(aujourdhui, -29), fin: aujourdhui };
}

export function joursPeriode(p: Pick<Periode, "debut" | "fin">): number {
  return ecartJours(p.debut, p.fin) + 1;
}

const RECUL_MOIS: Partial<Record<IdPeriode, number>> = {
  mois: 1,
  moisDernier: 1,
  trimestre: 3,
  "12m": 12,
  annee: 12,
  anneeDerniere: 12,
};

export function periodePrecedente(p: Periode): Periode {
  const recul = RECUL_MOIS[p.id];
  if (recul) {
    const finDeMois = (p.id === "moisDernier" || p.id === "anneeDerniere") && estFinDeMois(p.fin);
    return { id: p.id, debut: ajouterMois(p.debut, -recul), fin: ajouterMois(p.fin, -recul, finDeMois) };
  }
  const debut = lireJour(p.debut);
  if (p.id === "perso" && debut.getDate() === 1 && estFinDeMois(p.fin)) {
    const fin = lireJour(p.fin);
    const mois = (fin.getFullYear() - debut.getFullYear()) * 12 + fin.getMonth() - debut.getMonth() + 1;
    return { id: p.id, debut: ajouterMois(p.debut, -mois), fin: ajouterMois(p.fin, -mois, true) };
  }
  const n = joursPeriode(p);
  return { id: p.id, debut: ajouterJours(p.debut, -n), fin: ajouterJours(p.debut, -1) };
}

const JOUR_MOIS = new Intl.DateTimeFormat("fr-FR", { day: "numeric", month: "short" });
const JOUR_MOIS_ANNEE = new Intl.DateTimeFormat("fr-FR", { day: "numeric", month: "short", year: "numeric" });
const MOIS_ANNEE = new Intl.DateTimeFormat("fr-FR", { month: "long", year: "numeric" });

export function plageDates(p: Pick<Periode, "debut" | "fin">): string {
  const debut = lireJour(p.debut);
  const fin = lireJour(p.fin);
  const premier = debut.getFullYear() === fin.getFullYear() ? JOUR_MOIS.format(debut) : JOUR_MOIS_ANNEE.format(debut);
  return `${premier} – ${JOUR_MOIS_ANNEE.format(fin)}`;
}

export function libellePeriode(p: Pick<Periode, "debut" | "fin">): string {
  const debut = lireJour(p.debut);
  const fin = lireJour(p.fin);
  const moisEntiers =
    debut.getDate() === 1 &&
    fin.getDate() === dernierJourDuMois(fin.getFullYear(), fin.getMonth()) &&
    debut.getFullYear() === fin.getFullYear();
  if (moisEntiers) {
    const premier = debut.getMonth();
    const dernier = fin.getMonth();
    if (premier === 0 && dernier === 11) return String(debut.getFullYear());
    if (premier === dernier) return MOIS_ANNEE.format(debut);
    if (premier % 3 === 0 && dernier === premier + 2) {
      const n = premier / 3 + 1;
      return `${n}${n === 1 ? "er" : "e"} trimestre ${debut.getFullYear()}`;
    }
  }
  return plageDates(p);
}

export function regroupementAuto(p: Pick<Periode, "debut" | "fin">): Regroupement {
  const n = joursPeriode(p);
  if (n <= 35) return "jour";
  if (n <= 130) return "semaine";
  return "mois";
}

export interface PeriodeStockee {
  periode: string;
  du?: string;
  au?: string;
}

export function periodeDepuis(reglage: PeriodeStockee | null | undefined, defaut: IdPeriode = "mois", maintenant = new Date()): Periode {
  const id = reglage?.periode;
  if (!estIdPeriode(id)) return construirePeriode(defaut, undefined, maintenant);
  if (id === "perso") {
    return reglage?.du && reglage?.au
      ? construirePeriode("perso", { debut: reglage.du, fin: reglage.au }, maintenant)
      : construirePeriode(defaut, undefined, maintenant);
  }
  return construirePeriode(id, undefined, maintenant);
}

export function periodeEnregistree(p: Periode): PeriodeStockee {
  return p.id === "perso" ? { periode: p.id, du: p.debut, au: p.fin } : { periode: p.id };
}

export function cleStockagePeriode(page?: string): string {
  return page ? `vestrio-periode-${page}` : "vestrio-stats-periode";
}

/** The stored period of a page: a preset is rebuilt for today, a custom range keeps its dates. */
export function lirePeriodeStockee(page: string | undefined, defaut: IdPeriode, permis?: IdPeriode[], maintenant = new Date()): Periode {
  try {
    const texte = lireStockage(cleStockagePeriode(page));
    const stockee = texte ? (JSON.parse(texte) as Partial<Periode>) : null;
    if (stockee && estIdPeriode(stockee.id) && (!permis || permis.includes(stockee.id))) {
      const p = construirePeriode(stockee.id, stockee, maintenant);
      if (p.id === stockee.id) return p;
    }
  } catch {
    // unreadable storage: the default
  }
  return construirePeriode(defaut, undefined, maintenant);
}

export function stockerPeriode(page: string | undefined, p: Periode): void {
  ecrireStockage(cleStockagePeriode(page), JSON.stringify(p));
}
