// Labels of the time page.
import type { Ton } from "../../kit";

export const TYPES_POINTAGE: Record<string, string> = { arrivee: "Arrivée", pause: "Pause", reprise: "Reprise", depart: "Départ" };
export const libellePointage = (type: string): string => TYPES_POINTAGE[type] ?? type;

export const STATUTS_ABSENCE: Record<string, { nom: string; ton?: Ton }> = {
  en_attente: { nom: "À valider", ton: "orange" },
  acceptee: { nom: "Acceptée", ton: "vert" },
  refusee: { nom: "Refusée", ton: "rouge" },
  annulee: { nom: "Annulée" },
};
