// The team calendar's bars: each accepted or pending absence of a person over its days within a
// month, stacked on as many lines as its overlaps need.
import { bornesMois } from "../regles/calendrier";
import type { Absence } from "../../../donnees/lignes";

export interface Barre {
  absence: Absence;
  /** First and last day of the month the bar covers (1 for the 1st). */
  debut: number;
  fin: number;
  /** The line of the person's row, from 0. */
  ligne: number;
}

const jourDuMois = (jour: string) => Number(jour.slice(8, 10));

export function barresDuMois(absences: readonly Absence[], user: string, mois: string): Barre[] {
  const { premier, dernier } = bornesMois(mois);
  const dans = absences
    .filter((a) => a.user_id === user && (a.statut === "acceptee" || a.statut === "en_attente") && a.debut <= dernier && a.fin >= premier)
    .sort((a, b) => a.debut.localeCompare(b.debut) || a.fin.localeCompare(b.fin));
  const finsDesLignes: number[] = [];
  return dans.map((absence) => {
    const debut = absence.debut < premier ? 1 : jourDuMois(absence.debut);
    const fin = absence.fin > dernier ? jourDuMois(dernier) : jourDuMois(absence.fin);
    let ligne = finsDesLignes.findIndex((f) => f < debut);
    if (ligne < 0) ligne = finsDesLignes.length;
    finsDesLignes[ligne] = fin;
    return { absence, debut, fin, ligne };
  });
}
