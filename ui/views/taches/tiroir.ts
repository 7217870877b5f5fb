// The drawer's rules on what is typed: the repetition's interval, the whole repetition written on any
// change, labels refused when they exist but for case, and the label suggestions.
import type { RepetitionTache, Tache } from "../../donnees/lignes";
import { sansAccents } from "../../kit";

/** Digits typed in the interval field: 1 to 365, empty = 1. */
export function intervalleSaisi(texte: string): number {
  const chiffres = texte.replace(/\D/g, "");
  if (!chiffres) return 1;
  return Math.min(365, Math.max(1, Number(chiffres)));
}

/** The patch a change of the repetition writes: the whole rule with its defaults, or null for "Jamais". */
export function patchRepetition(t: Tache, champ: Partial<RepetitionTache> | null, aujourdhui: string): Partial<Tache> {
  if (champ === null) return { repetition: null };
  const actuelle = t.repetition?.freq && !t.repetition.passee ? t.repetition : null;
  const repetition: RepetitionTache = {
    freq: actuelle?.freq ?? "semaine",
    intervalle: actuelle?.intervalle ?? 1,
    jusqua: actuelle?.jusqua ?? null,
    ...champ,
    passee: false,
  };
  return t.echeance ? { repetition } : { repetition, echeance: aujourdhui };
}

/** The labels once `texte` is added, or null when it is empty or already there but for case. */
export function ajouterEtiquette(actuelles: string[], texte: string): string[] | null {
  const propre = texte.trim().replace(/,$/, "").trim();
  if (!propre || actuelles.some((e) => e.toLowerCase() === propre.toLowerCase())) return null;
  return [...actuelles, propre];
}

/** Up to ten labels of the firm not on the task, matching what is typed. */
export function suggestionsEtiquettes(firme: string[], actuelles: string[], texte: string): string[] {
  const cherche = sansAccents(texte.trim());
  return firme.filter((e) => !actuelles.includes(e) && sansAccents(e).includes(cherche)).slice(0, 10);
}
