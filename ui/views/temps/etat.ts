// What a person's day reads as on the time page: the clock state, the planned slots, the gap.
import { heureCourte } from "../../kit";
import { nomCourtAbsence } from "./regles/contrat";
import { dureeCreneau, type Creneau, type JourneePointage } from "./regles/pointages";
import type { Ton } from "../../kit";
import type { Absence } from "../../donnees/lignes";

export const plageCreneaux = (creneaux: readonly Creneau[]): string =>
  creneaux.map((c) => `${c.debut.slice(0, 5)}–${c.fin.slice(0, 5)}`).join(", ");

export const prevuMinutes = (creneaux: readonly Creneau[]): number => creneaux.reduce((t, c) => t + dureeCreneau(c), 0);

export interface EtatAffiche {
  texte: string;
  ton?: Ton;
}

/** The state of a person today: on leave, working, paused, gone, late or expected. */
export function etatPersonne(
  journee: JourneePointage | undefined,
  creneaux: readonly Creneau[],
  absences: readonly Absence[],
  maintenant: Date,
): EtatAffiche {
  const absence = absences.find((a) => a.statut === "acceptee");
  if (absence) return { texte: absence.type === "cp" ? "En congé" : `Absent · ${nomCourtAbsence(absence.type)}` };
  if (journee?.etat === "travail") return { texte: `Au travail depuis ${heureCourte(journee.depuis ?? "")}`, ton: "vert" };
  if (journee?.etat === "pause") return { texte: `En pause depuis ${heureCourte(journee.depuis ?? "")}`, ton: "orange" };
  if (journee?.etat === "parti") return { texte: `Parti à ${heureCourte(journee.depart ?? journee.depuis ?? "")}` };
  const premier = creneaux[0];
  if (!premier) return { texte: "—" };
  const [h, m] = premier.debut.slice(0, 5).split(":").map(Number);
  const minutes = maintenant.getHours() * 60 + maintenant.getMinutes();
  return minutes > h * 60 + m + 15 ? { texte: "Pas encore arrivé", ton: "rouge" } : { texte: `Attendu à ${premier.debut.slice(0, 5)}` };
}
