// The register's rules with no screen: payment modes, ticket numbers, register prices, the cart's
// lines and totals, the quick cash amounts and the catalogue's chips and search.
import { arrondiCents, lireNombre, sansAccents } from "../../kit";
import type { Produit, Variante } from "../../donnees/lignes";

export const MODES_PAIEMENT = [
  { id: "especes", nom: "Espèces" },
  { id: "carte", nom: "Carte" },
  { id: "stripe", nom: "Lien Stripe" },
  { id: "autre", nom: "Autre" },
] as const;
export type ModePaiement = (typeof MODES_PAIEMENT)[number]["id"];

export const AUTRES_MODES = ["Chèque", "Virement", "Bon cadeau", "Autre"] as const;

export interface LignePanier {
  cle: string;
  produit_id: string | null;
  variante_id: string | null;
  nom: string;
  prix: number;
  tva: number;
  qte: number;
  image: string | null;
}

export interface Remise {
  type: "pourcent" | "euros";
  valeur: string;
}
export const REMISE_VIDE: Remise = { type: "pourcent", valeur: "" };

export interface ClientTicket {
  id: string | null;
  nom: string;
  email: string;
}

export interface LigneVendue {
  nom: string;
  qte: number;
  prix: number;
  tva: number;
  total: number;
}

export interface DetailsVente {
  numero?: number;
  mode?: string;
  mode_detail?: string;
  lignes?: LigneVendue[];
  remise?: { type?: string; valeur?: number; montant?: number };
  sous_total?: number;
  donne?: number;
  rendu?: number;
  client?: ClientTicket | null;
  caisse?: string;
  vendeur?: string;
  tva_detail?: { taux: number; ht: number; tva: number; ttc?: number }[];
  empreinte?: string;
  annule?: string;
  annule_numero?: number;
  motif?: string;
}

/** A register sale as the service returns and stores it. */
export interface VenteCaisse {
  id: string;
  date: string;
  brut: number;
  tva: number;
  details: DetailsVente;
}

export function numeroTicket(n: unknown): string {
  return n === null || n === undefined || n === "" ? "000000" : String(n).padStart(6, "0");
}

export function libelleMode(mode: string | undefined, detail?: string): string {
  if (mode === "autre" && detail) return detail;
  return MODES_PAIEMENT.find((m) => m.id === mode)?.nom ?? mode ?? "";
}

/** A number with a decimal comma, as typed back or printed. */
export function virgule(n: number): string {
  return String(n).replace(".", ",");
}

export function prixCaisse(p: Pick<Produit, "prix_ht" | "tva">, avecTva: boolean): number {
  const ht = lireNombre(p.prix_ht);
  return arrondiCents(avecTva ? ht * (1 + lireNombre(p.tva) / 100) : ht);
}

export function nouvelleCle(): string {
  return Math.random().toString(36).slice(2, 10);
}

/** The cart with one more unit: merged into a line of the same product, variant and price, else appended. */
export function ajouterLigne(lignes: LignePanier[], ajout: Omit<LignePanier, "cle" | "qte">): LignePanier[] {
  const i =
    ajout.produit_id === null
      ? -1
      : lignes.findIndex((l) => l.produit_id === ajout.produit_id && l.variante_id === ajout.variante_id && l.prix === ajout.prix);
  if (i >= 0) return lignes.map((l, j) => (j === i ? { ...l, qte: l.qte + 1 } : l));
  return [...lignes, { ...ajout, cle: nouvelleCle(), qte: 1 }];
}

/** One unit less; a line at 1 or less goes. */
export function retirerUn(lignes: LignePanier[], cle: string): LignePanier[] {
  return lignes.flatMap((l) => (l.cle !== cle ? [l] : l.qte <= 1 ? [] : [{ ...l, qte: l.qte - 1 }]));
}

export const montantLigne = (l: Pick<LignePanier, "qte" | "prix">) => arrondiCents(l.qte * l.prix);

export interface TotalTaux {
  taux: number;
  ttc: number;
  tva: number;
  ht: number;
}

export interface TotauxPanier {
  sous: number;
  rem: number;
  total: number;
  tva: number;
  parTaux: TotalTaux[];
}

export function totauxPanier(lignes: LignePanier[], remise: Remise, avecTva: boolean): TotauxPanier {
  const sous = arrondiCents(lignes.reduce((s, l) => s + montantLigne(l), 0));
  const v = Math.max(0, lireNombre(remise.valeur));
  const rem = remise.type === "pourcent" ? arrondiCents((sous * Math.min(v, 100)) / 100) : arrondiCents(Math.min(v, sous));
  const total = arrondiCents(sous - rem);
  const facteur = sous === 0 ? 0 : total / sous;
  const taux = [...new Set(lignes.map((l) => (avecTva ? l.tva : 0)))].sort((a, b) => a - b);
  const parTaux = taux.map((t) => {
    const base = lignes.filter((l) => (avecTva ? l.tva : 0) === t).reduce((s, l) => s + montantLigne(l), 0);
    const ttc = arrondiCents(base * facteur);
    const tva = arrondiCents((ttc * t) / (100 + t));
    return { taux: t, ttc, tva, ht: arrondiCents(ttc - tva) };
  });
  return { sous, rem, total, tva: arrondiCents(parTaux.reduce((s, p) => s + p.tva, 0)), parTaux };
}

/** The chips of the cash dialog: the total, the whole euro above, the multiples of 5 to 100 above. */
export function montantsRapides(total: number): number[] {
  const vers = (pas: number) => Math.ceil(arrondiCents(total / pas) - 1e-9) * pas;
  const candidats = [total, Math.ceil(total - 1e-9), ...[5, 10, 20, 50, 100].map(vers)];
  return [...new Set(candidats)].filter((m) => m >= total).slice(0, 5);
}

/** The detail recorded for another means of payment, cut to 80 characters. */
export function detailAutre(choix: string, texte: string): string {
  const t = texte.trim();
  const detail = choix === "Autre" ? t || "Autre" : t ? `${choix} · ${t}` : choix;
  return detail.slice(0, 80);
}

export function estEpuise(p: Produit): boolean {
  const stock = p.stock === null || p.stock === undefined || p.stock === "" ? null : lireNombre(p.stock);
  return p.type === "produit" && (p.disponible === false || (stock !== null && stock <= 0));
}

const COLLATION = new Intl.Collator("fr");

/** The active articles, services first, then by name. */
export function articlesCaisse(produits: Produit[]): Produit[] {
  return produits
    .filter((p) => p.actif !== false)
    .sort((a, b) => (a.type === b.type ? COLLATION.compare(a.nom, b.nom) : a.type === "prestation" ? -1 : 1));
}

export const PUCE_TOUT = "Tout";
export const PUCE_PRESTATIONS = "Prestations";

/** "Tout", "Prestations" when there are services, then the 6 most frequent product categories. */
export function pucesCategories(articles: Produit[]): string[] {
  const comptes = new Map<string, number>();
  for (const a of articles) if (a.type === "produit" && a.categorie) comptes.set(a.categorie, (comptes.get(a.categorie) ?? 0) + 1);
  const categories = [...comptes.entries()]
    .sort((a, b) => b[1] - a[1])
    .slice(0, 6)
    .map(([c]) => c);
  const prestations = articles.some((a) => a.type === "prestation");
  if (!prestations && categories.length === 0) return [];
  return [PUCE_TOUT, ...(prestations ? [PUCE_PRESTATIONS] : []), ...categories];
}

export function dansPuce(a: Produit, puce: string): boolean {
  if (puce === PUCE_TOUT) return true;
  if (puce === PUCE_PRESTATIONS) return a.type === "prestation";
  return a.type === "produit" && a.categorie === puce;
}

const plat = (t: string) => sansAccents(t).toLowerCase();

export function correspond(a: Produit, variantes: Variante[], recherche: string): boolean {
  const cherche = plat(recherche.trim());
  if (!cherche) return true;
  const textes = [a.nom, a.reference, a.categorie, ...variantes.flatMap((v) => [v.nom, v.sku, v.code_barres])];
  return plat(textes.filter(Boolean).join(" ")).includes(cherche);
}
