// Clocked days: the worked and paused minutes of each person's day, from the live clock entries.
// A pause counts from the pause entry's own time; only today's open span runs up to now.
import { jourDeLInstant } from "./calendrier";

export type TypePointage = "arrivee" | "pause" | "reprise" | "depart";
export type EtatJournee = "absent" | "travail" | "pause" | "parti";

export interface Pointage {
  id?: string;
  user_id: string;
  type: TypePointage | string;
  quand: string;
  source?: string;
  annule?: boolean | null;
  corrige_par?: string | null;
  corrige_le?: string | null;
  motif?: string | null;
}

export interface JourneePointage {
  user: string;
  jour: string;
  minutes: number;
  pauseMin: number;
  arrivee: string | null;
  depart: string | null;
  etat: EtatJournee;
  depuis: string | null;
  incomplet: boolean;
  pointages: Pointage[];
}

export const cleJournee = (user: string, jour: string): string => `${user}|${jour}`;

const minutesEntre = (de: number, a: number) => Math.max(0, (a - de) / 60_000);

function parcourir(user: string, jour: string, pointages: Pointage[], maintenant: number): JourneePointage {
  const journee: JourneePointage = {
    user,
    jour,
    minutes: 0,
    pauseMin: 0,
    arrivee: null,
    depart: null,
    etat: "absent",
    depuis: null,
    incomplet: false,
    pointages,
  };
  let travail: number | null = null;
  let pause: number | null = null;
  for (const p of pointages) {
    const t = new Date(p.quand).getTime();
    if (p.type === "arrivee") {
      travail ??= t;
      journee.arrivee ??= p.quand;
      journee.etat = "travail";
    } else if (p.type === "pause") {
      if (travail !== null) journee.minutes += minutesEntre(travail, t);
      travail = null;
      pause = t;
      journee.etat = "pause";
    } else if (p.type === "reprise") {
      if (pause !== null) journee.pauseMin += minutesEntre(pause, t);
      pause = null;
      travail = t;
      journee.etat = "travail";
    } else if (p.type === "depart") {
      if (travail !== null) journee.minutes += minutesEntre(travail, t);
      if (pause !== null) journee.pauseMin += minutesEntre(pause, t);
      travail = null;
      pause = null;
      journee.depart = p.quand;
      journee.etat = "parti";
    }
    journee.depuis = p.quand;
  }
  if (travail !== null || pause !== null) {
    if (jour === jourDeLInstant(maintenant)) {
      if (travail !== null) journee.minutes += minutesEntre(travail, maintenant);
      if (pause !== null) journee.pauseMin += minutesEntre(pause, maintenant);
    } else {
      journee.incomplet = true;
    }
  }
  return journee;
}

/** The clocked days keyed by `cleJournee`(user, day). */
export function journeesPointage(pointages: readonly Pointage[], maintenant: Date | number): Map<string, JourneePointage> {
  const instant = new Date(maintenant).getTime();
  const groupes = new Map<string, { user: string; jour: string; lignes: Pointage[] }>();
  const vivants = pointages.filter((p) => !p.annule).sort((a, b) => new Date(a.quand).getTime() - new Date(b.quand).getTime());
  for (const p of vivants) {
    const jour = jourDeLInstant(p.quand);
    const cle = cleJournee(p.user_id, jour);
    const groupe = groupes.get(cle) ?? { user: p.user_id, jour, lignes: [] };
    groupe.lignes.push(p);
    groupes.set(cle, groupe);
  }
  return new Map([...groupes].map(([cle, g]) => [cle, parcourir(g.user, g.jour, g.lignes, instant)]));
}

export interface Creneau {
  id?: string;
  user_id: string;
  jour: string;
  debut: string;
  fin: string;
  pause_min?: number | null;
  note?: string | null;
}

/** A time of day written "HH:MM". */
export const heureValide = (heure: string): boolean => /^([01]\d|2[0-3]):[0-5]\d$/.test(heure);

export const minutesDuJour = (heure: string): number => {
  const [h, m] = heure.slice(0, 5).split(":").map(Number);
  return h * 60 + m;
};

/** Planned minutes of a slot, its pause taken off. */
export function dureeCreneau(creneau: Pick<Creneau, "debut" | "fin" | "pause_min">): number {
  return Math.max(0, minutesDuJour(creneau.fin) - minutesDuJour(creneau.debut) - (Number(creneau.pause_min) || 0));
}
