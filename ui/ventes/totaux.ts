// Totals of a sales document: each line brought to the cent, the discount shared between the VAT
// rates in proportion (largest rate group first, the last taking what is left), the VAT of each rate computed
// on that rate's rounded base, then TTC = HT + TVA. The stored row, the PDF and the e-invoice all read these
// same figures.
import { lireNombre } from "../kit/nombres";
import { centsProduit, centsTaux, divisionArrondie, enCents, decimal, euros } from "./decimal";

export interface LigneChiffree {
  quantite?: unknown;
  prix_ht?: unknown;
  tva?: unknown;
}

/** The part of a document at one VAT rate: its base after discount and its VAT. */
export interface GroupeTva {
  taux: number;
  base: number;
  tva: number;
}

export interface Ventilation {
  /** Sum of the line totals, before the discount. */
  lignes: number;
  remise: number;
  ht: number;
  tva: number;
  ttc: number;
  /** One entry per VAT rate, in the order the rates first appear; bases add up to `ht`. */
  groupes: GroupeTva[];
}

/** A line's total excluding VAT, to the cent (quantity × unit price). */
export function totalLigne(ligne: LigneChiffree): number {
  return euros(centsProduit(lireNombre(ligne.quantite), lireNombre(ligne.prix_ht)));
}

/** Shares `total` cents between parts in proportion to `poids`: going from the largest part down (equal
 * parts in their order), each but the last gets its rounded share, the last what is left. */
function repartir(total: bigint, poids: bigint[]): bigint[] {
  const somme = poids.reduce((a, b) => a + b, 0n);
  const ordre = poids.map((_, i) => i).sort((a, b) => (poids[b] > poids[a] ? 1 : poids[b] < poids[a] ? -1 : a - b));
  const parts = poids.map(() => 0n);
  let reste = total;
  ordre.forEach((i, rang) => {
    parts[i] = rang === ordre.length - 1 ? reste : somme === 0n ? 0n : divisionArrondie(total * poids[i], somme);
    reste -= parts[i];
  });
  return parts;
}

/** Totals of lines and a discount (in euros excluding VAT); `avecTva` false is the VAT franchise. */
export function ventilerTva(lignes: LigneChiffree[], remise: unknown = 0, avecTva = true): Ventilation {
  const bruts = new Map<number, bigint>();
  for (const ligne of lignes) {
    const taux = avecTva ? lireNombre(ligne.tva) : 0;
    const montant = centsProduit(lireNombre(ligne.quantite), lireNombre(ligne.prix_ht));
    bruts.set(taux, (bruts.get(taux) ?? 0n) + montant);
  }
  const remiseCents = enCents(decimal(lireNombre(remise)));
  const totalBrut = [...bruts.values()].reduce((a, b) => a + b, 0n);
  const htCents = totalBrut - remiseCents;
  const taux = [...bruts.keys()];
  const parts = repartir(remiseCents, [...bruts.values()]);
  const groupes = taux.map((t, i) => {
    const base = (bruts.get(t) ?? 0n) - parts[i];
    return { taux: t, baseCents: base, tvaCents: htCents > 0n && avecTva ? centsTaux(base, t) : 0n };
  });
  const tvaCents = groupes.reduce((a, g) => a + g.tvaCents, 0n);
  return {
    lignes: euros(totalBrut),
    remise: euros(remiseCents),
    ht: euros(htCents),
    tva: euros(tvaCents),
    ttc: euros(htCents + tvaCents),
    groupes: groupes.map((g) => ({ taux: g.taux, base: euros(g.baseCents), tva: euros(g.tvaCents) })),
  };
}

export interface LigneMontant {
  quantite: unknown;
  prix_ht: unknown;
  tva: unknown;
}

export interface Totaux {
  ht: number;
  tva: number;
  ttc: number;
}

/** HT, TVA and TTC of sales or order lines: the same rule as every stored document total. */
export function totauxLignes(lignes: LigneMontant[], remise: unknown = 0, avecTva = true): Totaux {
  const { ht, tva, ttc } = ventilerTva(lignes, remise, avecTva);
  return { ht, tva, ttc };
}
