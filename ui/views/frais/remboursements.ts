// What the firm owes each member: the validated notes not yet reimbursed, grouped by author.
import { arrondiCents } from "../../kit/format";
import type { NoteFrais } from "../../donnees/lignes";

export interface DuParPersonne {
  user_id: string;
  notes: NoteFrais[];
  total: number;
  /** The date of the oldest note waiting. */
  depuis: string;
}

/** Total of the notes' amounts, summed in whole cents. */
export const totalNotes = (notes: Pick<NoteFrais, "montant_ttc">[]): number =>
  arrondiCents(notes.reduce((t, n) => t + Math.round(arrondiCents(Number(n.montant_ttc) || 0) * 100), 0) / 100);

/** One line per author of validated notes, the largest total first (then the longest waiting). */
export function aRembourserParPersonne(notes: NoteFrais[]): DuParPersonne[] {
  const parAuteur = new Map<string, NoteFrais[]>();
  for (const n of notes) {
    if (n.statut !== "validee") continue;
    parAuteur.set(n.user_id, [...(parAuteur.get(n.user_id) ?? []), n]);
  }
  return [...parAuteur]
    .map(([user_id, siennes]) => ({
      user_id,
      notes: siennes,
      total: totalNotes(siennes),
      depuis: siennes.map((n) => n.date).sort()[0],
    }))
    .sort((a, b) => b.total - a.total || a.depuis.localeCompare(b.depuis));
}
