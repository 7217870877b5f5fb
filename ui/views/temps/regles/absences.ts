// The leave days an absence uses, counted in working days Monday to Saturday.
import { decalerJour, jourDeSemaine, jourOuvrable } from "./calendrier";
import type { Absence } from "../../../donnees/lignes";

/** Leave days of a range (a multiple of 0.5). Paid leave ending on a Friday runs to the Saturday. */
export function joursAbsence(
  debut: string | null | undefined,
  fin: string | null | undefined,
  type: string,
  demiDebut = false,
  demiFin = false,
): number {
  if (!debut || !fin || fin < debut) return 0;
  let dernier = fin;
  if (type === "cp" && jourDeSemaine(fin) === 5 && !demiFin && jourOuvrable(decalerJour(fin, 1))) dernier = decalerJour(fin, 1);
  let jours = 0;
  for (let jour = debut; jour <= dernier; jour = decalerJour(jour, 1)) if (jourOuvrable(jour)) jours += 1;
  if (demiDebut && jourOuvrable(debut)) jours -= 0.5;
  if (demiFin && jourOuvrable(fin) && !(debut === fin && demiDebut)) jours -= 0.5;
  return Math.max(0, jours);
}

/** The part of an absence inside [de, a]. */
export function joursDansPeriode(absence: Absence, de: string, a: string): number {
  if (absence.fin < de || absence.debut > a) return 0;
  if (de <= absence.debut && absence.fin <= a) {
    return Number(absence.jours) || joursAbsence(absence.debut, absence.fin, absence.type, !!absence.demi_debut, !!absence.demi_fin);
  }
  const debut = absence.debut > de ? absence.debut : de;
  const fin = absence.fin < a ? absence.fin : a;
  return joursAbsence(debut, fin, absence.type, !!absence.demi_debut && debut === absence.debut, !!absence.demi_fin && fin === absence.fin);
}
