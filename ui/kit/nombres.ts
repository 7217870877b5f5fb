/** A number typed in French or read from a row: spaces dropped, a decimal comma; anything else 0. */
export function lireNombre(x: unknown): number {
  const texte = (x === null || x === undefined ? "" : String(x)).replace(/\s/g, "").replace(",", ".");
  if (texte === "") return 0;
  const n = Number(texte);
  return Number.isFinite(n) ? n : 0;
}
