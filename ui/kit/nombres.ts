import { arrondiCents } from "./format";

/** A number typed in French or read from a row: spaces dropped, a decimal comma; anything else 0. */
export function lireNombre(x: unknown): number {
  const texte = (x === null || x === undefined ? "" : String(x)).replace(/\s/g, "").replace(",", ".");
  if (texte === "") return 0;
  const n = Number(texte);
  return Number.isFinite(n) ? n : 0;
}

/** An amount as typed in French ("12,50", "1 200", "-3.5"); anything else is refused with a French text naming the field. */
export function lireMontant(texte: unknown, champ: string): number {
  const brut = (texte === null || texte === undefined ? "" : String(texte)).replace(/[\s\u00a0\u202f]/g, "");
  if (brut === "") return 0;
  if (!/^-?\d+(?:[.,]\d+)?$/.test(brut)) throw new Error(`${champ} illisible : « ${String(texte).trim()} ». Écris par exemple 12,50.`);
  return arrondiCents(Number(brut.replace(",", ".")));
}

/** What an amount field reads as it is typed: the amount, or the French text of what is wrong (then the form saves nothing). */
export function lectureMontant(texte: unknown, champ: string): { montant: number; erreur: string } {
  try {
    return { montant: lireMontant(texte, champ), erreur: "" };
  } catch (e) {
    return { montant: 0, erreur: e instanceof Error ? e.message : String(e) };
  }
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
