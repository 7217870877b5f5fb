// The edits pending on a variant row, the patch they make once a field is left, and the variant writes.
import { inserer, modifier, supprimer } from "../../donnees";
import type { Produit } from "../../donnees/lignes";
import { lireMontant, lireNombre } from "../../kit";

export type ChampVariante = "nom" | "sku" | "code_barres" | "prix" | "stock";
export type EditionsVariante = Partial<Record<ChampVariante, string>>;

/** Only the edited fields; an emptied name keeps the old one; a price that does not read is refused in French. */
export function patchVariante(editions: EditionsVariante): Record<string, unknown> {
  const patch: Record<string, unknown> = {};
  if (editions.nom !== undefined && editions.nom.trim() !== "") patch.nom = editions.nom.trim();
  if (editions.sku !== undefined) patch.sku = editions.sku.trim();
  if (editions.code_barres !== undefined) patch.code_barres = editions.code_barres.replace(/\s/g, "");
  if (editions.prix !== undefined) patch.prix = editions.prix.trim() === "" ? null : lireMontant(editions.prix, "Prix de la variante");
  if (editions.stock !== undefined) patch.stock = editions.stock.trim() === "" ? null : lireNombre(editions.stock);
  return patch;
}

/** The new variant's record: named and referenced after its position. */
export function nouvelleVariante(n: number, reference: string | null | undefined) {
  return {
    nom: `Variante ${n + 1}`,
    sku: reference ? `${reference}-${n + 1}` : "",
    code_barres: "",
    prix: null,
    stock: null,
    ordre: n + 1,
  };
}

export const ecrireVariante = (id: string, patch: Record<string, unknown>) => modifier("produit_variantes", id, patch);

/** Adds a variant after the product's `rang` existing ones. */
export function ajouterVariante(entrepriseId: string, produit: Pick<Produit, "id" | "reference">, rang: number): Promise<unknown> {
  return inserer("produit_variantes", {
    entreprise_id: entrepriseId,
    produit_id: produit.id,
    ...nouvelleVariante(rang, produit.reference),
  });
}

export const supprimerVariante = (id: string) => supprimer("produit_variantes", id);
