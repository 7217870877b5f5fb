// The weekly schedule's arithmetic: the week's days and title, each person's planned and clocked
// time with the weekly rules, the team's figures, what a copy of the previous week adds, and what
// makes a slot valid.
import { joursDansPeriode } from "../regles/absences";
import { decalerJour } from "../regles/calendrier";
import type { Contrat } from "../regles/contrat";
import { dureeCreneau, heureValide, type Creneau, type JourneePointage } from "../regles/pointages";
import { heuresSemaine, joursCpDeLaSemaine } from "../regles/semaines";
import { midiDuJour } from "../../../kit/format";
import type { Absence } from "../../../donnees/lignes";

export const JOURS_COURTS = ["Lun.", "Mar.", "Mer.", "Jeu.", "Ven.", "Sam.", "Dim."] as const;
export const PAUSE_MAX = 600;

export const joursDeLaSemaine = (lundi: string): string[] => Array.from({ length: 7 }, (_, i) => decalerJour(lundi, i));

const MOIS_COURT = new Intl.DateTimeFormat("fr-FR", { month: "short" });

/** "6 – 12 juil. 2026", or "29 juin – 5 juil. 2026" when the week spans two months. */
export function titreSemaine(lundi: string): string {
  const debut = midiDuJour(lundi);
  const fin = midiDuJour(decalerJour(lundi, 6));
  const premier = debut.getMonth() === fin.getMonth() ? `${debut.getDate()}` : `${debut.getDate()} ${MOIS_COURT.format(debut)}`;
  return `${premier} – ${fin.getDate()} ${MOIS_COURT.format(fin)} ${fin.getFullYear()}`;
}

export const dansLaSemaine = (jour: string, lundi: string): boolean => jour >= lundi && jour <= decalerJour(lundi, 6);

/** The pause typed in the form: its digits only, kept within 0 and 600 minutes. */
export function pauseSaisie(texte: string): number {
  const chiffres = texte.replace(/\D/g, "").slice(0, 6);
  return chiffres ? Math.min(PAUSE_MAX, Number(chiffres)) : 0;
}

/** Why a slot's times cannot be saved, or null when they can. */
export function erreurHoraires(debut: string, fin: string): string | null {
  if (!heureValide(debut) || !heureValide(fin)) return "Écris les heures sous la forme HH:MM, par exemple 09:00.";
  if (fin <= debut) return "La fin doit être après le début : un créneau qui passe minuit se coupe en deux.";
  return null;
}

type Plage = Pick<Creneau, "user_id" | "jour" | "debut" | "fin">;

const court = (heure: string) => heure.slice(0, 5);

/** Two slots of the same person and day that share some time (touching ends do not overlap). */
export const seChevauchent = (a: Plage, b: Plage): boolean =>
  a.user_id === b.user_id && a.jour === b.jour && court(a.debut) < court(b.fin) && court(b.debut) < court(a.fin);

/** The first slot of `creneaux` (other than the one being edited) that `candidat` overlaps. */
export function chevauchement(creneaux: readonly Creneau[], candidat: Plage, sauf?: string): Creneau | undefined {
  return creneaux.find((c) => c.id !== sauf && seChevauchent(c, candidat));
}

export const texteChevauchement = (c: Creneau): string => `Ce créneau chevauche celui de ${court(c.debut)}–${court(c.fin)} le même jour.`;

export type NouveauCreneau = Pick<Creneau, "user_id" | "jour" | "debut" | "fin"> & { pause_min: number; note: string };

export interface Copie {
  /** The week's slots before the copy. */
  deja: number;
  /** The previous week's slots moved 7 days later, those that overlap nothing already planned. */
  aCopier: NouveauCreneau[];
  /** The previous week's slots left out because their time is already taken that day. */
  ecartes: number;
}

/** What copying the 7 days before `lundi` onto its week adds: never a slot over one already there. */
export function copieSemaine(creneaux: readonly Creneau[], lundi: string, personnes: ReadonlySet<string>): Copie {
  const avant = decalerJour(lundi, -7);
  const existants = creneaux.filter((c) => dansLaSemaine(c.jour, lundi));
  const precedents = creneaux.filter((c) => dansLaSemaine(c.jour, avant) && personnes.has(c.user_id));
  const decales = precedents.map((c) => ({
    user_id: c.user_id,
    jour: decalerJour(c.jour, 7),
    debut: court(c.debut),
    fin: court(c.fin),
    pause_min: Number(c.pause_min) || 0,
    note: c.note ?? "",
  }));
  const aCopier = decales.filter((n) => !existants.some((c) => seChevauchent(c, n)));
  return { deja: existants.length, aCopier, ecartes: decales.length - aCopier.length };
}

export interface SemainePersonne {
  prevu: number;
  pointe: number;
  /** Planned minutes of the days up to `aujourdhui`, included. */
  prevuAuJour: number;
  /** Planned extra hours by the weekly rules: overtime, or complementary hours for a part time. */
  extraPrevu: number;
  partiel: boolean;
  depasseTiers: boolean;
  joursAbsence: number;
}

export interface SourcesSemaine {
  creneauxDu: (user: string, jour: string) => Creneau[];
  journee: (user: string, jour: string) => JourneePointage | undefined;
  absences: readonly Absence[];
}

/** One person's week from `lundi`: planned and clocked minutes, planned extra hours, accepted absence days. */
export function semainePersonne(
  s: SourcesSemaine,
  user: string,
  lundi: string,
  aujourdhui: string,
  contrat: Pick<Contrat, "heures_semaine" | "jours_semaine">,
): SemainePersonne {
  const jours = joursDeLaSemaine(lundi);
  const prevuDu = (jour: string) => s.creneauxDu(user, jour).reduce((t, c) => t + dureeCreneau(c), 0);
  const regles = heuresSemaine(lundi, prevuDu, joursCpDeLaSemaine(s.absences, user, lundi), contrat);
  const dimanche = jours[6];
  return {
    prevu: regles.travail,
    pointe: jours.reduce((t, j) => t + (s.journee(user, j)?.minutes ?? 0), 0),
    prevuAuJour: jours.filter((j) => j <= aujourdhui).reduce((t, j) => t + prevuDu(j), 0),
    extraPrevu: regles.hs25 + regles.hs50,
    partiel: regles.partiel,
    depasseTiers: regles.depasseTiers,
    joursAbsence: s.absences
      .filter((a) => a.user_id === user && a.statut === "acceptee")
      .reduce((t, a) => t + joursDansPeriode(a, lundi, dimanche), 0),
  };
}

export interface FiguresSemaine {
  prevu: number;
  pointe: number;
  enCours: boolean;
  finie: boolean;
  /** Clocked minus planned: the whole week once it is over, else the time planned up to today; null when nothing was planned. */
  ecart: number | null;
  prevuAuJour: number;
  joursAbsence: number;
}

/** The team's figures of the week from the persons' weeks. */
export function figuresSemaine(semaines: readonly SemainePersonne[], lundi: string, aujourdhui: string): FiguresSemaine {
  const somme = (f: (s: SemainePersonne) => number) => semaines.reduce((t, s) => t + f(s), 0);
  const finie = aujourdhui > decalerJour(lundi, 6);
  const prevu = somme((s) => s.prevu);
  const pointe = somme((s) => s.pointe);
  const prevuAuJour = somme((s) => s.prevuAuJour);
  const reference = finie ? prevu : prevuAuJour;
  return {
    prevu,
    pointe,
    prevuAuJour,
    finie,
    enCours: dansLaSemaine(aujourdhui, lundi),
    ecart: reference > 0 ? pointe - reference : null,
    joursAbsence: somme((s) => s.joursAbsence),
  };
}
