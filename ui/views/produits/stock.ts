// The stock of an article: when it needs attention, and the one way to change it (a dated movement).
import { base, invalider, valeurDe } from "../../donnees";
import type { Article } from "../../donnees/lignes";

const present = (x: unknown) => x !== null && x !== undefined && x !== "";

/** A tracked product at or under its alert threshold. */
export function stockBas(a: Article): boolean {
  return a.type === "produit" && present(a.stock) && present(a.seuil_alerte) && Number(a.stock) <= Number(a.seuil_alerte);
}

/** A product sold out: marked unavailable, or a tracked stock at or under zero. */
export function estEpuise(a: Article): boolean {
  return a.type === "produit" && (a.disponible === false || (present(a.stock) && Number(a.stock) <= 0));
}

/** Records a signed change of a product's stock; the service keeps the product's stock in step. */
export async function ajouterMouvement(entrepriseId: string, produitId: string, quantite: number, motif: string): Promise<void> {
  valeurDe(await base.from("mouvements_stock").insert({ entreprise_id: entrepriseId, produit_id: produitId, quantite, motif }));
  invalider("produits");
  invalider("mouvements_stock");
}
