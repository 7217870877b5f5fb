// Small money, date and wording functions shared by the finance pages.
import { jourIso, lireNombre } from "../kit/format";

export { arrondiCents } from "../kit/format";

export interface PeriodeJours {
  debut: string;
  fin: string;
}

/** Net received for a sale: gross − VAT − fees, missing values counting 0. */
export function netVente(v: { brut?: unknown; tva?: unknown; frais?: unknown }): number {
  return lireNombre(v.brut) - lireNombre(v.tva) - lireNombre(v.frais);
}

export function htDepense(d: { montant_ttc?: unknown; tva?: unknown }): number {
  return lireNombre(d.montant_ttc) - lireNombre(d.tva);
}

/** A day as YYYY-MM-DD: the text itself when it is a day, else the local day of the instant. */
export function jourDe(texte: string): string {
  if (texte.length <= 10) return texte;
  const d = new Date(texte);
  return Number.isNaN(d.getTime()) ? texte.slice(0, 10) : jourIso(d);
}

/** A calendar day as a number of days, so that days compare as instants; NaN when unreadable. */
export function numeroJour(jour: string): number {
  const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(jourDe(jour));
  return m ? Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3])) / 86_400_000 : Number.NaN;
}

/** Whether a date lies in the period, both ends included; an empty date is outside. */
export function dansPeriode(periode: PeriodeJours): (date: string | null | undefined) => boolean {
  const debut = numeroJour(periode.debut);
  const fin = numeroJour(periode.fin);
  return (date) => {
    if (!date) return false;
    const jour = numeroJour(date);
    return jour >= debut && jour <= fin;
  };
}

function sommeCents(valeurs: unknown[]): number {
  return valeurs.reduce<number>((s, v) => s + (Math.round(lireNombre(v) * 100) || 0), 0) / 100;
}

export function totalTtc(lignes: { total_ttc?: unknown; montant_ttc?: unknown }[]): number {
  return sommeCents(lignes.map((l) => l.total_ttc ?? l.montant_ttc ?? 0));
}

export function totalHt(lignes: { total_ht?: unknown }[]): number {
  return sommeCents(lignes.map((l) => l.total_ht ?? 0));
}

/** Labels of the sale sources on the finance pages; other sources show their id. */
export const SOURCES: Record<string, string> = {
  caisse: "Caisse",
  brenmoorplus_apple: "Brenmoor+ · App Store",
  brenmoorplus_google: "Brenmoor+ · Google Play",
  brenmoorplus: "Brenmoor+",
  shopify: "Boutique Shopify",
  impact: "Commissions billets",
  stripe: "Paiements Stripe",
  sumup: "Terminal SumUp",
};
