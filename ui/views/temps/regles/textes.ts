// Display forms of durations and day counts shared by every figure of the time pages.

import { midiDuJour } from "../../../kit/format";

/** "7 h 30", "−1 h 05", "0 h"; with `signe`, "+" before a positive value. */
export function texteMinutes(minutes: number, signe = false): string {
  const total = Math.round(minutes);
  const absolu = Math.abs(total);
  const prefixe = total < 0 ? "\u2212" : signe && total > 0 ? "+" : "";
  const reste = absolu % 60;
  return `${prefixe}${Math.floor(absolu / 60)} h${reste ? ` ${String(reste).padStart(2, "0")}` : ""}`;
}

/** Hours with two decimals, as exports write them. */
export function heuresDecimales(minutes: number): number {
  return Math.round((minutes / 60) * 100) / 100;
}

const JOURS = new Intl.NumberFormat("fr-FR", { maximumFractionDigits: 1 });

/** "2,5 j". */
export function texteJours(jours: number): string {
  return `${JOURS.format(jours)} j`;
}

const JOUR_MOIS_ANNEE = new Intl.DateTimeFormat("fr-FR", { day: "numeric", month: "long", year: "numeric" });

/** "1 juin 2023". */
export function texteJourAnnee(jour: string): string {
  return JOUR_MOIS_ANNEE.format(midiDuJour(jour));
}

/** Weekly contract hours as the pages write them: "24,5". */
export function texteHeures(heures: number): string {
  return String(heures).replace(".", ",");
}
