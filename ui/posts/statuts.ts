// The statuses of a post and the date a post stands on.
import type { Ton } from "../kit";
import type { Post } from "../donnees/lignes";

export type IdStatut = "idee" | "brouillon" | "a_valider" | "programme" | "publie";

export interface Statut {
  id: IdStatut;
  nom: string;
  pluriel: string;
  ton?: Ton;
  couleur: string;
}

export const STATUTS: readonly Statut[] = [
  { id: "idee", nom: "Idée", pluriel: "Idées", ton: "violet", couleur: "var(--violet)" },
  { id: "brouillon", nom: "Brouillon", pluriel: "Brouillons", couleur: "var(--doux)" },
  { id: "a_valider", nom: "À valider", pluriel: "À valider", ton: "orange", couleur: "var(--orange)" },
  { id: "programme", nom: "Programmé", pluriel: "Programmés", ton: "accent", couleur: "var(--accent)" },
  { id: "publie", nom: "Publié", pluriel: "Publiés", ton: "vert", couleur: "var(--vert)" },
];

/** A post's status; an unknown one reads as a draft. */
export function statutDe(statut: string | null | undefined): Statut {
  return STATUTS.find((s) => s.id === statut) ?? STATUTS[1];
}

export function tonBadge(statut: string | null | undefined): Ton | undefined {
  return statutDe(statut).ton;
}

/** The instant a post stands on: its publication for a published post, else its planned time. */
export function datePost(post: Pick<Post, "statut" | "programme_le" | "publie_le">): string | null {
  if (statutDe(post.statut).id === "publie") return post.publie_le ?? post.programme_le ?? null;
  return post.programme_le ?? null;
}
