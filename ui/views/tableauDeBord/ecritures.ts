// The dashboard's writes: one of my tasks marked done from a block, and the admins' choice of what
// the money figures count.
import { appelRpc, modifier } from "../../donnees";
import type { ReglagesArgent } from "./donnees";

export const marquerTacheFaite = (tacheId: string) => modifier("taches", tacheId, { statut: "fait", fait_le: new Date().toISOString() });

/** Stores for the whole team what the money figures count. */
export async function reglerArgent(entrepriseId: string | undefined, reglages: ReglagesArgent): Promise<void> {
  await appelRpc("argent_regler", { e: entrepriseId, reglages });
}
