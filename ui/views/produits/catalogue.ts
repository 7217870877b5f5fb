// The firm's articles as the products page reads them: the record, its price with VAT, its status, the
// list read through the service a page at a time (`produits_liste`) with its filters, the key figures
// the database counts, and the line of an article whose stock needs attention.
import type { SourceTableau } from "../../donnees/sourceTableau";
import type { Filtre, Requete } from "../../donnees/useLignes";
import { lireNombre, type Ton } from "../../kit";
import type { FiltreTableau } from "../../kit";
import { estEpuise, stockBas } from "./stock";
import type { Produit, ProduitListe } from "../../donnees/lignes";

export const estSuivi = (p: { stock?: unknown }) => p.stock !== null && p.stock !== undefined && p.stock !== "";

/** The price including VAT, unrounded. */
export const prixTtc = (p: Produit) => lireNombre(p.prix_ht) * (1 + lireNombre(p.tva) / 100);

export interface Statut {
  texte: string;
  ton?: Ton;
}

/** The status badge of an article; the list sorts on the same order counted by the database (`statut_rang`). */
export function statutArticle(p: Produit): Statut {
  if (p.actif === false) return { texte: "Archivé" };
  if (estEpuise(p)) return { texte: "Épuisé", ton: "rouge" };
  if (stockBas(p)) return { texte: "Stock bas", ton: "orange" };
  if (p.type === "prestation") return { texte: "Prestation", ton: "violet" };
  return { texte: "En vente", ton: "vert" };
}

/** The tables whose changes change an article's row of the list. */
export const TABLES_CATALOGUE = ["produits", "produit_variantes", "mouvements_stock", "ventes"];

export function sourceCatalogue(entrepriseId: string | null | undefined, filtre?: Filtre): SourceTableau<ProduitListe> {
  return { table: "produits_liste", entrepriseId, filtre, recherche: "recherche", departage: "nom_tri", tables: TABLES_CATALOGUE };
}

/** The articles of the attention card: active tracked products that are low or sold out. */
export const conditionASurveiller: Filtre = (q) => q.eq("a_surveiller", true);

/** The chips: the four categories most used by products (as the database ranks them), services, low stock. */
export function filtresCatalogue(categories: string[]): FiltreTableau<ProduitListe>[] {
  return [
    ...categories.map((c) => ({ id: `c:${c}`, nom: c, condition: (q: Requete) => q.eq("categorie", c) })),
    { id: "prestations", nom: "Prestations", condition: (q) => q.eq("type", "prestation") },
    { id: "bas", nom: "Stock bas", condition: (q) => q.eq("stock_bas", true) },
  ];
}

/** The key figures as `produits_chiffres` counts them. */
export interface ChiffresCatalogue {
  produits: number;
  prestations: number;
  en_vente: number;
  epuises: number;
  stock_bas: number;
  vendus: number | string;
  /** Stock × purchase price of the products whose purchase price is known. */
  valeur_stock: number | string;
  /** Products in stock whose purchase price is unknown: their stock is not valued. */
  sans_prix_achat: number;
  /** The four categories most used by products, most used first. */
  categories: string[];
}

/** The text of a line of the attention card. */
export function ligneSurveillance(p: Produit): string {
  const etat = lireNombre(p.stock) <= 0 ? "Épuisé" : `Plus que ${lireNombre(p.stock)} · alerte sous ${lireNombre(p.seuil_alerte)}`;
  return p.reference ? `${etat} · ${p.reference}` : etat;
}
