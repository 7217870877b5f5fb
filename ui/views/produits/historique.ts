// A product's stock movements, newest first, each with the stock it left behind.
import type { Mouvement } from "../../donnees/lignes";

/** The stock after each movement, computed back from the current stock (newest first). */
export function stocksApres(actuel: number, mouvements: { quantite: number | string }[]): number[] {
  const apres: number[] = [];
  let stock = actuel;
  for (const m of mouvements) {
    apres.push(stock);
    stock -= Number(m.quantite);
  }
  return apres;
}

/** Who recorded a movement: the member, "Automatique" for a keyed one, else "—". */
export function auteurMouvement(m: Pick<Mouvement, "cree_par" | "cle">, nomMembre: (id: string | null) => string): string {
  const nom = m.cree_par ? nomMembre(m.cree_par) : "";
  if (nom) return nom;
  return m.cle ? "Automatique" : "—";
}
