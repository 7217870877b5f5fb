// A member's contract figures, and the types of absence with their names.

import { estVide } from "../../../kit/format";

export interface Contrat {
  heures_semaine: number;
  jours_semaine: number;
  date_entree: string | null;
  cp_report: number;
  actif: boolean;
}

export interface LigneContrat extends Partial<Contrat> {
  user_id: string;
}

export const CONTRAT_DEFAUT: Contrat = { heures_semaine: 35, jours_semaine: 5, date_entree: null, cp_report: 0, actif: true };

/** The default contract overlaid with the person's row, when there is one. */
export function contratDe(contrats: readonly LigneContrat[], user: string): Contrat {
  const ligne = contrats.find((c) => c.user_id === user);
  if (!ligne) return { ...CONTRAT_DEFAUT };
  const nombre = (v: unknown, defaut: number) => (estVide(v) || !Number.isFinite(Number(v)) ? defaut : Number(v));
  return {
    heures_semaine: nombre(ligne.heures_semaine, CONTRAT_DEFAUT.heures_semaine),
    jours_semaine: nombre(ligne.jours_semaine, CONTRAT_DEFAUT.jours_semaine),
    date_entree: ligne.date_entree ?? null,
    cp_report: nombre(ligne.cp_report, 0),
    actif: ligne.actif ?? true,
  };
}

export const TYPES_ABSENCE = [
  { id: "cp", nom: "Congés payés", court: "CP" },
  { id: "rtt", nom: "RTT", court: "RTT" },
  { id: "maladie", nom: "Arrêt maladie", court: "Maladie" },
  { id: "at_mp", nom: "Accident du travail / maladie pro", court: "AT/MP" },
  { id: "sans_solde", nom: "Congé sans solde", court: "Sans solde" },
  { id: "familial", nom: "Événement familial", court: "Familial" },
  { id: "formation", nom: "Formation", court: "Formation" },
  { id: "autre", nom: "Autre absence", court: "Autre" },
] as const;

export const nomAbsence = (id: string): string => TYPES_ABSENCE.find((t) => t.id === id)?.nom ?? id;
export const nomCourtAbsence = (id: string): string => TYPES_ABSENCE.find((t) => t.id === id)?.court ?? id;
