// A sale of any channel as the views read it: its title, items, refund, payment and the totals of
// a list of sales.
import { lireNombre } from "../../kit/format";
import type { ProduitVente, Vente } from "../../donnees/lignes";

export const LIBELLES_SOURCES: Record<string, string> = {
  caisse: "Caisse",
  shopify: "Boutique",
  brenmoorplus_apple: "Brenmoor+ · App Store",
  brenmoorplus_google: "Brenmoor+ · Google Play",
  impact: "Affiliation",
};

export const libelleSource = (source: string) => LIBELLES_SOURCES[source] ?? source;

export function titreVente(v: Vente): string {
  return v.details?.commande || (v.libelle ?? "").split(" · ")[0];
}

export function produitsVente(v: Vente): ProduitVente[] {
  return Array.isArray(v.details?.produits) ? v.details.produits : [];
}

export function montantRembourse(v: Vente): number {
  return lireNombre(v.details?.rembourse);
}

export function nombreArticles(v: Vente): number {
  return produitsVente(v).reduce((n, p) => n + (p.qte === undefined || p.qte === null ? 1 : lireNombre(p.qte)), 0);
}

export function ventePayee(v: Vente): boolean {
  return v.details?.paye !== false;
}

/** "Remboursée" when the refund reaches the gross amount, "Remb. partiel" when there is one. */
export function etatRemboursement(v: Vente): "Remboursée" | "Remb. partiel" | null {
  const rembourse = montantRembourse(v);
  if (rembourse <= 0) return null;
  return rembourse >= lireNombre(v.brut) ? "Remboursée" : "Remb. partiel";
}

export interface TotauxVentes {
  brut: number;
  frais: number;
  net: number;
  remb: number;
  attente: number;
}

const cents = (x: unknown) => Math.round(lireNombre(x) * 100);

export function totauxVentes(ventes: Vente[]): TotauxVentes {
  const t = { brut: 0, frais: 0, net: 0, remb: 0, attente: 0 };
  for (const v of ventes) {
    if (ventePayee(v)) {
      t.brut += cents(v.brut);
      t.frais += cents(v.frais);
      t.net += cents(v.net);
      t.remb += cents(montantRembourse(v));
    } else {
      t.attente += cents(v.net);
    }
  }
  return { brut: t.brut / 100, frais: t.frais / 100, net: t.net / 100, remb: t.remb / 100, attente: t.attente / 100 };
}

const UNE_DECIMALE = new Intl.NumberFormat("fr-FR", { maximumFractionDigits: 1 });

/** "12,5 % du payé" when both amounts are non-zero, else null. */
export function partCommissions(t: TotauxVentes): string | null {
  return t.frais !== 0 && t.brut !== 0 ? `${UNE_DECIMALE.format((t.frais / t.brut) * 100)} % du payé` : null;
}
