// The firm's articles as the pages read them: the record, its price with VAT, its status, the list's
// filters and search text, the key figures and the articles whose stock needs attention.
import { useLignes } from "../../donnees";
import { lireNombre, useContexte, type Ton } from "../../kit";
import type { FiltreTableau } from "../../kit";
import { sansAccents } from "../../kit/texte";
import { estEpuise, stockBas } from "./stock";
import type { VentesArticle } from "./ventes30j";
import type { Produit, Variante } from "../../donnees/lignes";

/** The open firm's articles, ordered by name. */
export function useCatalogue() {
  const { entreprise } = useContexte();
  return useLignes<Produit>("produits", entreprise?.id ?? null, { ordre: "nom" });
}

export const estSuivi = (p: { stock?: unknown }) => p.stock !== null && p.stock !== undefined && p.stock !== "";

/** The price including VAT, unrounded. */
export const prixTtc = (p: Produit) => lireNombre(p.prix_ht) * (1 + lireNombre(p.tva) / 100);

export interface Statut {
  texte: string;
  ton?: Ton;
  rang: number;
}

export function statutArticle(p: Produit): Statut {
  if (p.actif === false) return { texte: "Archivé", rang: 4 };
  if (estEpuise(p)) return { texte: "Épuisé", ton: "rouge", rang: 0 };
  if (stockBas(p)) return { texte: "Stock bas", ton: "orange", rang: 1 };
  if (p.type === "prestation") return { texte: "Prestation", ton: "violet", rang: 3 };
  return { texte: "En vente", ton: "vert", rang: 2 };
}

/** The four categories most used by products, most used first (ties in list order). */
export function categoriesFrequentes(produits: Produit[]): string[] {
  const comptes = new Map<string, number>();
  for (const p of produits) {
    const c = p.categorie ?? "";
    if (p.type === "produit" && c !== "") comptes.set(c, (comptes.get(c) ?? 0) + 1);
  }
  return [...comptes.entries()]
    .sort((a, b) => b[1] - a[1])
    .slice(0, 4)
    .map(([c]) => c);
}

export function filtresCatalogue(produits: Produit[]): FiltreTableau<Produit>[] {
  return [
    ...categoriesFrequentes(produits).map((c) => ({ id: `c:${c}`, nom: c, test: (p: Produit) => p.categorie === c })),
    { id: "prestations", nom: "Prestations", test: (p: Produit) => p.type === "prestation" },
    { id: "bas", nom: "Stock bas", test: stockBas },
  ];
}

/** What a search looks into: the article and each of its variants (a scanned barcode finds it). */
export function texteRecherche(p: Produit, variantes: Variante[]): string {
  return [p.nom, p.reference ?? "", p.categorie ?? "", ...variantes.flatMap((v) => [v.nom, v.sku, v.code_barres])].join(" ");
}

export interface ChiffresCatalogue {
  produits: number;
  prestations: number;
  enVente: number;
  epuises: number;
  stockBas: number;
  vendus: number;
  valeurStock: number;
}

export function chiffresCatalogue(articles: Produit[], ventes: VentesArticle): ChiffresCatalogue {
  let vendus = 0;
  for (const v of ventes.values()) vendus += v.quantite;
  const produits = articles.filter((p) => p.type === "produit");
  return {
    produits: produits.length,
    prestations: articles.length - produits.length,
    enVente: articles.filter((p) => p.actif !== false && p.disponible !== false && (!estSuivi(p) || lireNombre(p.stock) > 0)).length,
    epuises: articles.filter(estEpuise).length,
    stockBas: articles.filter(stockBas).length,
    vendus,
    valeurStock: produits
      .filter((p) => lireNombre(p.stock) !== 0)
      .reduce((s, p) => s + lireNombre(p.stock) * lireNombre(estSuivi({ stock: p.cout_ht }) ? p.cout_ht : p.prix_ht), 0),
  };
}

/** Active tracked products that are low or sold out, lowest stock first. */
export function aSurveiller(articles: Produit[]): Produit[] {
  return articles
    .filter((p) => p.actif !== false && p.type === "produit" && estSuivi(p) && (stockBas(p) || lireNombre(p.stock) <= 0))
    .sort((a, b) => lireNombre(a.stock) - lireNombre(b.stock));
}

/** The text of a line of the attention card. */
export function ligneSurveillance(p: Produit): string {
  const etat = lireNombre(p.stock) <= 0 ? "Épuisé" : `Plus que ${lireNombre(p.stock)} · alerte sous ${lireNombre(p.seuil_alerte)}`;
  return p.reference ? `${etat} · ${p.reference}` : etat;
}

/** A comparison key without accents nor case. */
export const cleTexte = (texte: string | null | undefined) => sansAccents(texte ?? "");
