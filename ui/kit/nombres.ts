/** A number typed in French or read from a row: spaces dropped, a decimal comma; anything else 0. */
export function lireNombre(x: unknown): number {
  const texte = (x === null || x === undefined ? "" : String(x)).replace(/\s/g, "").replace(",", ".");
  if (texte === "") return 0;
  const n = Number(texte);
  return Number.isFinite(n) ? n : 0;
}

const SAISIE_MONTANT = new Intl.NumberFormat("fr-FR", { minimumFractionDigits: 2, maximumFractionDigits: 2, useGrouping: false });
const SAISIE_NOMBRE = new Intl.NumberFormat("fr-FR", { maximumFractionDigits: 6, useGrouping: false });

const absent = (x: unknown) => x === null || x === undefined || (typeof x === "string" && x.trim() === "");

/** A stored money amount as its field shows it again: 6.5 gives "6,50"; nothing stored gives "". */
export function saisieMontant(x: unknown): string {
  return absent(x) ? "" : SAISIE_MONTANT.format(lireNombre(x));
}

/** A stored quantity or rate as its field shows it again: 2.5 gives "2,5", 20 gives "20"; nothing stored gives "". */
export function saisieNombre(x: unknown): string {
  return absent(x) ? "" : SAISIE_NOMBRE.format(lireNombre(x));
}
