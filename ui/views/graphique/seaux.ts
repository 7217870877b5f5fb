// What a chart card draws: dated points grouped by day, week or month, the previous period matched
// bucket by bucket, the value axis and the labels of the time axis and of the tooltip.
import { jourIso } from "../../kit/format";
import { etiquetteAxe, type FormatChiffre } from "./chiffres";
import { ajouterJours, ajouterMois, lireJour, lundiDe, premierDuMois } from "./jours";
import { periodePrecedente, regroupementAuto, type Periode, type Regroupement } from "./periodes";
import { majuscule } from "../../kit/texte";

export interface Point {
  x: string;
  y: number | null | undefined;
}

export interface Serie {
  id: string;
  nom: string;
  points: Point[];
  cumul?: string;
  couleur?: string;
}

export const SEAUX_MAX = 400;

const jourDuX = (x: string) => (x.length === 7 ? `${x}-01` : x.slice(0, 10));
const fini = (y: unknown): y is number => typeof y === "number" && Number.isFinite(y);

export function seauDe(jour: string, pas: Regroupement): string {
  if (pas === "mois") return premierDuMois(jour);
  if (pas === "semaine") return lundiDe(jour);
  return jour;
}

function seauSuivant(seau: string, pas: Regroupement): string {
  if (pas === "mois") return ajouterMois(seau, 1);
  return ajouterJours(seau, pas === "semaine" ? 7 : 1);
}

/** From the earliest to the latest x holding a value, across the series; null when none. */
export function etendue(series: Serie[]): { debut: string; fin: string } | null {
  const jours = series.flatMap((s) => s.points.filter((p) => fini(p.y)).map((p) => jourDuX(p.x))).sort();
  return jours.length ? { debut: jours[0], fin: jours[jours.length - 1] } : null;
}

export function listeSeaux(debut: string, fin: string, pas: Regroupement, aujourdhui = jourIso()): string[] {
  const dernier = seauDe(fin < aujourdhui ? fin : aujourdhui, pas);
  const seaux: string[] = [];
  for (let s = seauDe(debut, pas); s <= dernier && seaux.length < SEAUX_MAX; s = seauSuivant(s, pas)) seaux.push(s);
  return seaux;
}

/** One value per bucket: the sum, the mean, or the value of the latest point; empty buckets 0 for sums. */
export function valeursSerie(serie: Serie, seaux: string[], pas: Regroupement): (number | null)[] {
  const parSeau = new Map<string, { x: string; y: number }[]>();
  for (const p of serie.points) {
    if (!fini(p.y)) continue;
    const cle = seauDe(jourDuX(p.x), pas);
    parSeau.set(cle, [...(parSeau.get(cle) ?? []), { x: p.x, y: p.y }]);
  }
  const cumul = serie.cumul ?? "somme";
  return seaux.map((s) => {
    const points = parSeau.get(s);
    if (!points?.length) return cumul === "somme" ? 0 : null;
    if (cumul === "somme") return points.reduce((t, p) => t + p.y, 0);
    if (cumul === "moyenne") return points.reduce((t, p) => t + p.y, 0) / points.length;
    return points.reduce((a, b) => (b.x >= a.x ? b : a)).y;
  });
}

export interface Preparation {
  plage: { debut: string; fin: string };
  pas: Regroupement;
  seaux: string[];
  valeurs: (number | null)[][];
  seauxPrecedents: string[];
  precedentes: (number | null)[][];
  aDonnees: boolean;
}

export function preparerGraphique(options: {
  series: Serie[];
  precedente?: Serie[];
  periode?: Periode;
  regrouper?: Regroupement | "auto";
  aujourdhui?: string;
}): Preparation | null {
  const { series, precedente = [], periode, regrouper = "auto", aujourdhui = jourIso() } = options;
  const plage = periode ? { debut: periode.debut, fin: periode.fin } : etendue(series);
  if (!plage) return null;
  const pas = regrouper === "auto" ? regroupementAuto(plage) : regrouper;
  const seaux = listeSeaux(plage.debut, plage.fin, pas, aujourdhui);
  const valeurs = series.map((s) => valeursSerie(s, seaux, pas));
  let seauxPrecedents: string[] = [];
  let precedentes: (number | null)[][] = [];
  if (precedente.length) {
    const avant = periode ? periodePrecedente(periode) : etendue(precedente);
    if (avant) {
      seauxPrecedents = listeSeaux(avant.debut, avant.fin, pas, aujourdhui).slice(0, seaux.length);
      precedentes = precedente.map((s) => valeursSerie(s, seauxPrecedents, pas));
    }
  }
  const aDonnees = series.some((s, i) => valeurs[i].some((v) => ((s.cumul ?? "somme") === "somme" ? fini(v) && v !== 0 : v !== null)));
  return { plage, pas, seaux, valeurs, seauxPrecedents, precedentes, aDonnees };
}

export interface Axe {
  min: number;
  max: number;
  graduations: number[];
  largeur: number;
}

function pasRond(brut: number): number {
  const puissance = 10 ** Math.floor(Math.log10(brut));
  for (const m of [1, 2, 5, 10]) if (m * puissance >= brut - 1e-12) return m * puissance;
  return 10 * puissance;
}

export function axeValeurs(valeurs: number[], type: string, format: FormatChiffre): Axe {
  const vues = valeurs.filter(fini);
  const bas = vues.length ? Math.min(...vues) : 0;
  const haut = vues.length ? Math.max(...vues) : 0;
  const depuisZero = !(type === "courbe" && bas > 0 && haut - bas <= 0.6 * haut);
  const min = depuisZero ? Math.min(0, bas) : bas;
  const max = Math.max(haut, min);
  const entiers = format === "nombre" && vues.every((v) => Number.isInteger(v));
  let etendueAxe = max - min;
  if (etendueAxe <= 0) etendueAxe = entiers ? 4 : 1;
  let pas = pasRond(etendueAxe / 4);
  if (entiers) pas = Math.max(1, Math.round(pas));
  const debut = Math.floor(min / pas + 1e-9) * pas;
  let fin = Math.ceil(max / pas - 1e-9) * pas;
  if (fin <= debut) fin = debut + pas * Math.max(1, Math.round(etendueAxe / pas));
  const graduations: number[] = [];
  for (let v = debut; v <= fin + pas / 1e6; v += pas) graduations.push(Number(v.toPrecision(12)));
  const largeur = Math.max(...graduations.map((g) => etiquetteAxe(g, format).length)) * 7 + 10;
  return { min: debut, max: graduations[graduations.length - 1], graduations, largeur };
}

const MOIS_COURT = new Intl.DateTimeFormat("fr-FR", { month: "short" });
const JOUR_MOIS = new Intl.DateTimeFormat("fr-FR", { day: "numeric", month: "short" });
const MOIS_LONG = new Intl.DateTimeFormat("fr-FR", { month: "long", year: "numeric" });
const JOUR_MOIS_LONG = new Intl.DateTimeFormat("fr-FR", { day: "numeric", month: "long" });
const JOUR_MOIS_ANNEE = new Intl.DateTimeFormat("fr-FR", { day: "numeric", month: "long", year: "numeric" });
const JOUR_COMPLET = new Intl.DateTimeFormat("fr-FR", { weekday: "long", day: "numeric", month: "long", year: "numeric" });

export function etiquetteTemps(seau: string, pas: Regroupement, seaux: string[], debutPlage: string): string {
  if (pas === "mois") {
    const plusieursAnnees = seaux.length > 0 && seaux[0].slice(0, 4) !== seaux[seaux.length - 1].slice(0, 4);
    const mois = MOIS_COURT.format(lireJour(seau));
    return plusieursAnnees ? `${mois} ${seau.slice(2, 4)}` : mois;
  }
  return JOUR_MOIS.format(lireJour(pas === "semaine" && seau < debutPlage ? debutPlage : seau));
}

export function etiquetteInfobulle(seau: string, pas: Regroupement, plage: { debut: string; fin: string }): string {
  if (pas === "mois") return majuscule(MOIS_LONG.format(lireJour(seau)));
  if (pas === "semaine") {
    const debut = seau < plage.debut ? plage.debut : seau;
    const finSemaine = ajouterJours(seau, 6);
    const fin = finSemaine > plage.fin ? plage.fin : finSemaine;
    if (debut === fin) return majuscule(JOUR_COMPLET.format(lireJour(debut)));
    return `Du ${JOUR_MOIS_LONG.format(lireJour(debut))} au ${JOUR_MOIS_ANNEE.format(lireJour(fin))}`;
  }
  return majuscule(JOUR_COMPLET.format(lireJour(seau)));
}
