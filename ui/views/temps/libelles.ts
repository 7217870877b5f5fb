// Labels of the time page, and the error text a toast shows.
import { texteErreur } from "../../donnees";
import type { Ton } from "../../kit";

export const TYPES_POINTAGE: Record<string, string> = { arrivee: "Arrivée", pause: "Pause", reprise: "Reprise", depart: "Départ" };
export const libellePointage = (type: string): string => TYPES_POINTAGE[type] ?? type;

export const STATUTS_ABSENCE: Record<string, { nom: string; ton?: Ton }> = {
  en_attente: { nom: "À valider", ton: "orange" },
  acceptee: { nom: "Acceptée", ton: "vert" },
  refusee: { nom: "Refusée", ton: "rouge" },
  annulee: { nom: "Annulée" },
};

/** The message of a failure, without what precedes a first "ERROR:" of a database function. */
export function messageEchec(erreur: unknown): string {
  const texte = texteErreur(erreur);
  const i = texte.indexOf("ERROR:");
  return i < 0 ? texte : texte.slice(i + "ERROR:".length).trimStart();
}
