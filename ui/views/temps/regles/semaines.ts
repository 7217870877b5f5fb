// Weekly hours against the 35-hour threshold (full time) or the contract (part time), with their tiers.
import { decalerJour } from "./calendrier";
import type { Contrat } from "./contrat";
import type { Absence } from "../../../donnees/lignes";

export interface Semaine {
  lundi: string;
  dimanche: string;
  travail: number;
  cpMin: number;
  normales: number;
  hs25: number;
  hs50: number;
  partiel: boolean;
  depasseTiers: boolean;
}

const SEUIL_LEGAL = 35 * 60;
const PREMIER_PALIER = 8 * 60;

/** Paid leave counts toward the threshold but never becomes extra hours itself. */
export function heuresSemaine(
  lundi: string,
  minutesDuJour: (jour: string) => number,
  joursCp: number,
  contrat: Pick<Contrat, "heures_semaine" | "jours_semaine">,
): Semaine {
  let travail = 0;
  for (let i = 0; i < 7; i += 1) travail += minutesDuJour(decalerJour(lundi, i)) || 0;
  const contractuelles = contrat.heures_semaine * 60;
  const cpMin = (joursCp * contractuelles) / Math.max(1, contrat.jours_semaine);
  const partiel = contrat.heures_semaine < 35;
  const seuil = partiel ? contractuelles : SEUIL_LEGAL;
  const extra = Math.min(travail, Math.max(0, travail + cpMin - seuil));
  const palier = partiel ? contractuelles / 10 : PREMIER_PALIER;
  return {
    lundi,
    dimanche: decalerJour(lundi, 6),
    travail,
    cpMin,
    normales: travail - extra,
    hs25: Math.min(extra, palier),
    hs50: Math.max(0, extra - palier),
    partiel,
    depasseTiers: partiel && extra > contractuelles / 3,
  };
}

/** The days of the week from `lundi` covered by an accepted paid leave of the person, every day counting. */
export function joursCpDeLaSemaine(absences: readonly Absence[], user: string, lundi: string): number {
  let jours = 0;
  for (let i = 0; i < 7; i += 1) {
    const jour = decalerJour(lundi, i);
    if (absences.some((a) => a.user_id === user && a.statut === "acceptee" && a.type === "cp" && a.debut <= jour && a.fin >= jour))
      jours += 1;
  }
  return jours;
}
