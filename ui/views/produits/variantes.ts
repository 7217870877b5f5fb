// The edits pending on a variant row, and the patch they make once a field is left.
import { lireNombre } from "../../kit";

export type ChampVariante = "nom" | "sku" | "code_barres" | "prix" | "stock";
export type EditionsVariante = Partial<Record<ChampVariante, string>>;

/** Only the edited fields; an emptied name keeps the old one. */
export function patchVariante(editions: EditionsVariante): Record<string, unknown> {
  const patch: Record<string, unknown> = {};
  if (editions.nom !== undefined && editions.nom.trim() !== "") patch.nom = editions.nom.trim();
  if (editions.sku !== undefined) patch.sku = editions.sku.trim();
  if (editions.code_barres !== undefined) patch.code_barres = editions.code_barres.replace(/\s/g, "");
  for (const champ of ["prix", "stock"] as const) {
    const v = editions[champ];
    if (v !== undefined) patch[champ] = v.trim() === "" ? null : lireNombre(v);
  }
  return patch;
}

/** The new variant's record: named and referenced after its position. */
export function nouvelleVariante(n: number, reference: string | null | undefined) {
  return {
    nom: `Variante ${n + 1}`, sku: reference ? `${reference}-${n + 1}` : "", code_barres: "", prix: null, stock: null, ordre: n + 1,
  };
}
