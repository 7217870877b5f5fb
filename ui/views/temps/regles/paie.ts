// The month's payroll elements handed to the accountant: hours by tier, absences, bonuses; and
// their table and CSV forms. Nothing here computes pay.
import { arrondiCents, midiDuJour } from "../../../kit/format";
import { joursDansPeriode } from "./absences";
import { bornesMois, decalerJour, semainesDuMois } from "./calendrier";
import { contratDe, nomAbsence, TYPES_ABSENCE, type Contrat, type LigneContrat } from "./contrat";
import { cleJournee, type JourneePointage } from "./pointages";
import { heuresDecimales } from "./textes";
import { heuresSemaine, type Semaine } from "./semaines";
import type { Absence } from "../../../donnees/lignes";

export interface Personne {
  id: string;
  nom: string;
  couleur?: string | null;
}

export interface Prime {
  id?: string;
  user_id: string;
  mois: string;
  libelle: string;
  montant: number;
}

export interface DonneesPaie {
  personnes: readonly Personne[];
  contrats: readonly LigneContrat[];
  absences: readonly Absence[];
  journees: ReadonlyMap<string, JourneePointage>;
  primes: readonly Prime[];
}

export interface AbsenceDuMois {
  type: string;
  jours: number;
  detail: string;
}

export interface LignePaie {
  id: string;
  nom: string;
  couleur: string | null;
  contrat: Contrat;
  semaines: Semaine[];
  travail: number;
  normales: number;
  hs25: number;
  hs50: number;
  hc10: number;
  hc25: number;
  absences: AbsenceDuMois[];
  cp: number;
  autres: number;
  primes: Prime[];
  totalPrimes: number;
  aCorriger: number;
  tiers: boolean;
}

export interface PeriodeHeures {
  de: string;
  a: string;
}

const JOUR_MOIS = new Intl.DateTimeFormat("fr-FR", { day: "numeric", month: "short" });
const jourMois = (jour: string) => JOUR_MOIS.format(midiDuJour(jour));

function absencesDuMois(absences: readonly Absence[], premier: string, dernier: string): AbsenceDuMois[] {
  const parType = new Map<string, { jours: number; details: string[] }>();
  for (const a of absences) {
    const jours = joursDansPeriode(a, premier, dernier);
    if (!jours) continue;
    const debut = a.debut > premier ? a.debut : premier;
    const fin = a.fin < dernier ? a.fin : dernier;
    const entree = parType.get(a.type) ?? { jours: 0, details: [] };
    entree.jours += jours;
    entree.details.push(debut === fin ? jourMois(debut) : `${jourMois(debut)} → ${jourMois(fin)}`);
    parType.set(a.type, entree);
  }
  return [...parType].map(([type, { jours, details }]) => ({ type, jours, detail: details.join(", ") }));
}

export function elementsPaie(donnees: DonneesPaie, mois: string): { lignes: LignePaie[]; periode: PeriodeHeures | null } {
  const lundis = semainesDuMois(mois);
  const periode = lundis.length ? { de: lundis[0], a: decalerJour(lundis[lundis.length - 1], 6) } : null;
  const { premier, dernier } = bornesMois(mois);
  const lignes = donnees.personnes.map((personne): LignePaie => {
    const contrat = contratDe(donnees.contrats, personne.id);
    const acceptees = donnees.absences.filter((a) => a.user_id === personne.id && a.statut === "acceptee");
    const conges = acceptees.filter((a) => a.type === "cp");
    const minutes = (jour: string) => donnees.journees.get(cleJournee(personne.id, jour))?.minutes ?? 0;
    const semaines = lundis.map((lundi) => {
      const samedi = decalerJour(lundi, 5);
      const joursCp = conges.reduce((t, a) => t + Math.min(joursDansPeriode(a, lundi, samedi), contrat.jours_semaine), 0);
      return heuresSemaine(lundi, minutes, joursCp, contrat);
    });
    const somme = (f: (s: Semaine) => number) => semaines.reduce((t, s) => t + f(s), 0);
    const partiel = contrat.heures_semaine < 35;
    const absences = absencesDuMois(acceptees, premier, dernier);
    const primes = donnees.primes.filter((p) => p.user_id === personne.id && p.mois === mois);
    let aCorriger = 0;
    for (const j of donnees.journees.values()) {
      if (j.user === personne.id && j.incomplet && periode && j.jour >= periode.de && j.jour <= periode.a) aCorriger += 1;
    }
    return {
      id: personne.id,
      nom: personne.nom,
      couleur: personne.couleur ?? null,
      contrat,
      semaines,
      travail: somme((s) => s.travail),
      normales: somme((s) => s.normales),
      hs25: partiel ? 0 : somme((s) => s.hs25),
      hs50: partiel ? 0 : somme((s) => s.hs50),
      hc10: partiel ? somme((s) => s.hs25) : 0,
      hc25: partiel ? somme((s) => s.hs50) : 0,
      absences,
      cp: absences.filter((a) => a.type === "cp").reduce((t, a) => t + a.jours, 0),
      autres: absences.filter((a) => a.type !== "cp").reduce((t, a) => t + a.jours, 0),
      primes,
      totalPrimes: arrondiCents(primes.reduce((t, p) => t + (Number(p.montant) || 0), 0)),
      aCorriger,
      tiers: semaines.some((s) => s.depasseTiers),
    };
  });
  return { lignes, periode };
}

const AUTRES_TYPES = TYPES_ABSENCE.filter((t) => t.id !== "cp");

export const COLONNES_PAIE: string[] = [
  "Salarié",
  "Contrat (h/sem.)",
  "Heures travaillées",
  "Heures normales",
  "Heures sup. +25 %",
  "Heures sup. +50 %",
  "Heures compl. +10 %",
  "Heures compl. +25 %",
  "Congés payés (j)",
  ...AUTRES_TYPES.map((t) => `${t.nom} (j)`),
  "Détail des absences",
  "Primes (€)",
  "Détail des primes",
];

export type CellulePaie = string | number;

export function tableauPaie(lignes: readonly LignePaie[]): CellulePaie[][] {
  return [
    COLONNES_PAIE,
    ...lignes.map((l) => [
      l.nom,
      l.contrat.heures_semaine,
      ...[l.travail, l.normales, l.hs25, l.hs50, l.hc10, l.hc25].map(heuresDecimales),
      l.cp,
      ...AUTRES_TYPES.map((t) => l.absences.find((a) => a.type === t.id)?.jours ?? 0),
      l.absences.map((a) => `${nomAbsence(a.type)} : ${a.detail}`).join(" ; "),
      arrondiCents(l.totalPrimes),
      l.primes.map((p) => `${p.libelle} ${String(Number(p.montant)).replace(".", ",")} €`).join(" ; "),
    ]),
  ];
}

/** The mailed CSV: numbers with a decimal comma. */
export function csvPaie(tableau: readonly (readonly CellulePaie[])[]): string {
  const cellule = (v: CellulePaie | null | undefined) => {
    const texte = v === null || v === undefined ? "" : typeof v === "number" ? String(v).replace(".", ",") : v;
    return `"${texte.replace(/"/g, '""')}"`;
  };
  return `\uFEFF${tableau.map((ligne) => ligne.map(cellule).join(";")).join("\r\n")}`;
}
