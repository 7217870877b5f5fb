// Whether a new answer holds what is already shown, so that a reload bringing the same rows draws
// nothing again. The values are walked in place, without serialising either: two lists of another
// length differ at once, and a walk stops at the first difference.

function simple(v: object): boolean {
  const prototype: unknown = Object.getPrototypeOf(v);
  return prototype === Object.prototype || prototype === null;
}

/** The same JSON data: equal numbers, texts, booleans and nulls, lists of the same values, plain objects of
 * the same keys and values. Anything else is the same only if it is the same object. */
export function memeValeur(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== "object" || typeof b !== "object" || a === null || b === null) return false;
  if (Array.isArray(a) || Array.isArray(b)) {
    if (!Array.isArray(a) || !Array.isArray(b) || a.length !== b.length) return false;
    return a.every((x, i) => memeValeur(x, b[i]));
  }
  if (!simple(a) || !simple(b)) return false;
  const cles = Object.keys(a);
  if (cles.length !== Object.keys(b).length) return false;
  const x = a as Record<string, unknown>;
  const y = b as Record<string, unknown>;
  return cles.every((c) => Object.hasOwn(y, c) && memeValeur(x[c], y[c]));
}
