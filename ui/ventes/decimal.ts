// Exact decimal arithmetic on amounts as they are written, so that 1.005 or 3 × 0.335 round to the
// cent the way a person counts, whatever the binary value behind the number.

/** A decimal number as an integer and a count of decimals: 12.5 is { n: 125n, decimales: 1 }. */
export interface Decimal {
  n: bigint;
  decimales: number;
}

/** Reads a finite number as the decimal its shortest text shows (1e-7 included). */
export function decimal(x: number): Decimal {
  if (!Number.isFinite(x)) return { n: 0n, decimales: 0 };
  const [mantisse, exposantTexte] = String(x).toLowerCase().split("e");
  const exposant = Number(exposantTexte ?? 0);
  const negatif = mantisse.startsWith("-");
  const [entiers, fraction = ""] = mantisse.replace("-", "").split(".");
  let chiffres = BigInt(entiers + fraction);
  let decimales = fraction.length - exposant;
  if (decimales < 0) {
    chiffres *= 10n ** BigInt(-decimales);
    decimales = 0;
  }
  return { n: negatif ? -chiffres : chiffres, decimales };
}

/** Integer division rounded down (toward minus infinity). */
export function divisionBas(a: bigint, b: bigint): bigint {
  const q = a / b;
  return a % b !== 0n && a < 0n !== b < 0n ? q - 1n : q;
}

/** a / b rounded to the nearest integer, halves upward (toward plus infinity). */
export function divisionArrondie(a: bigint, b: bigint): bigint {
  if (b < 0n) return divisionArrondie(-a, -b);
  return divisionBas(2n * a + b, 2n * b);
}

/** Whole cents of a decimal, halves upward. */
export function enCents(d: Decimal): bigint {
  if (d.decimales <= 2) return d.n * 10n ** BigInt(2 - d.decimales);
  return divisionArrondie(d.n, 10n ** BigInt(d.decimales - 2));
}

/** Whole cents of a × b, computed exactly from the two decimals. */
export function centsProduit(a: number, b: number): bigint {
  const x = decimal(a);
  const y = decimal(b);
  return enCents({ n: x.n * y.n, decimales: x.decimales + y.decimales });
}

/** Whole cents of `cents` × `taux` / 100 (a VAT amount), halves upward. */
export function centsTaux(cents: bigint, taux: number): bigint {
  const t = decimal(taux);
  return divisionArrondie(cents * t.n, 100n * 10n ** BigInt(t.decimales));
}

export function euros(cents: bigint): number {
  return Number(cents) / 100;
}
