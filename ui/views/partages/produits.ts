// The firm's articles as other pages than the products page use them: the list read whole, and the
// unit margin of an article, as an amount and as a share of its price.
import { useLignes } from "../../donnees";
import { arrondiCents, lireNombre, useContexte } from "../../kit";
import type { Produit } from "../../donnees/lignes";

/** The open firm's articles, ordered by name. */
export function useCatalogue() {
  const { entreprise } = useContexte();
  return useLignes<Produit>("produits", entreprise?.id ?? null, { ordre: "nom" });
}

const inconnu = (x: unknown) => x === null || x === undefined || x === "";

export function margeHT(p: Pick<Produit, "prix_ht" | "cout_ht">): number | null {
  if (inconnu(p.cout_ht)) return null;
  return arrondiCents(lireNombre(p.prix_ht) - lireNombre(p.cout_ht));
}

export function margePourcent(p: Pick<Produit, "prix_ht" | "cout_ht">): number | null {
  const m = margeHT(p);
  const prix = lireNombre(p.prix_ht);
  return m === null || prix === 0 ? null : (m / prix) * 100;
}
