// The register's rules with no screen: payment modes, ticket numbers, register prices, the cart's
// lines and totals, the quick cash amounts and the catalogue's chips and search.
import { lireNombre, sansAccents, estVide } from "../../kit";
import type { Produit, Variante } from "../../donnees/lignes";
import { centsProduit, decimal, divisionArrondie, divisionBas, enCents, euros } from "../../ventes/decimal";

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
  return estVide(n) ? "000000" : String(n).padStart(6, "0");
}

export function libelleMode(mode: string | undefined, detail?: string): string {
  if (mode === "autre" && detail) return detail;
  return MODES_PAIEMENT.find((m) => m.id === mode)?.nom ?? mode ?? "";
}

/** The mode a ticket counts under: its own, or "autre" when the table does not know it (or it has none). */
export function modeTicket(mode: string | null | undefined): ModePaiement {
  return MODES_PAIEMENT.find((m) => m.id === mode)?.id ?? "autre";
}

/** Amounts per payment mode in `MODES_PAIEMENT` order, none left out: a mode the table does not know
 * counts as "Autre"; modes at 0 are dropped. */
export function montantsParMode(
  parMode: Record<string, number | string> | null | undefined,
): { id: ModePaiement; nom: string; montant: number }[] {
  const cents = new Map<string, bigint>();
  for (const [mode, montant] of Object.entries(parMode ?? {})) {
    const id = modeTicket(mode);
    cents.set(id, (cents.get(id) ?? 0n) + enCents(decimal(lireNombre(montant))));
  }
  return MODES_PAIEMENT.map((m) => ({ id: m.id, nom: m.nom, montant: euros(cents.get(m.id) ?? 0n) })).filter((m) => m.montant !== 0);
}

/** The price with VAT, to the cent, computed on the decimals as written (12,45 HT at 20 % is 14,94). */
export function prixCaisse(p: Pick<Produit, "prix_ht" | "tva">, avecTva: boolean): number {
  const ht = decimal(lireNombre(p.prix_ht));
  const taux = decimal(avecTva ? lireNombre(p.tva) : 0);
  const centieme = 10n ** BigInt(taux.decimales);
  return euros(divisionArrondie(ht.n * (100n * centieme + taux.n), 10n ** BigInt(ht.decimales) * centieme));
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

/** A quantity kept to 3 decimals, halves upward on the decimals as written (1,0005 is 1,001). */
export function arrondiQuantite(q: number): number {
  const d = decimal(q);
  return d.decimales <= 3 ? q : Number(divisionArrondie(d.n, 10n ** BigInt(d.decimales - 3))) / 1000;
}

/** One unit less; a line at 1 or less goes. */
export function retirerUn(lignes: LignePanier[], cle: string): LignePanier[] {
  return lignes.flatMap((l) => (l.cle !== cle ? [l] : l.qte <= 1 ? [] : [{ ...l, qte: l.qte - 1 }]));
}

/** A line's amount in whole cents, from its quantity and price as decimals: 1,5 × 12,95 is 19,43. */
const centsLigne = (l: Pick<LignePanier, "qte" | "prix">) => centsProduit(l.qte, l.prix);

export const montantLigne = (l: Pick<LignePanier, "qte" | "prix">) => euros(centsLigne(l));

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

/** The cart's totals in whole cents, by the same rules as the service that records the ticket: the
 * discount on the subtotal, each rate's share of the total (the highest rate gets what is left, so the
 * shares make the total), its VAT taken out of that share. */
export function totauxPanier(lignes: LignePanier[], remise: Remise, avecTva: boolean): TotauxPanier {
  const sous = lignes.reduce((s, l) => s + centsLigne(l), 0n);
  const v = decimal(Math.max(0, lireNombre(remise.valeur)));
  const rem =
    remise.type === "pourcent"
      ? v.n >= 100n * 10n ** BigInt(v.decimales)
        ? sous
        : divisionArrondie(sous * v.n, 100n * 10n ** BigInt(v.decimales))
      : enCents(v) < sous
        ? enCents(v)
        : sous;
  const total = sous - rem;
  const taux = [...new Set(lignes.map((l) => (avecTva ? l.tva : 0)))].sort((a, b) => a - b);
  const partsTtc = taux.map((t) => {
    const base = lignes.filter((l) => (avecTva ? l.tva : 0) === t).reduce((s, l) => s + centsLigne(l), 0n);
    return sous === 0n ? 0n : divisionArrondie(base * total, sous);
  });
  if (sous !== 0n && partsTtc.length > 0) partsTtc[partsTtc.length - 1] = total - partsTtc.slice(0, -1).reduce((s, x) => s + x, 0n);
  const parts = taux.map((t, i) => {
    const d = decimal(t);
    return { taux: t, ttc: partsTtc[i], tva: divisionArrondie(partsTtc[i] * d.n, 100n * 10n ** BigInt(d.decimales) + d.n) };
  });
  return {
    sous: euros(sous),
    rem: euros(rem),
    total: euros(total),
    tva: euros(parts.reduce((s, p) => s + p.tva, 0n)),
    parTaux: parts.map((p) => ({ taux: p.taux, ttc: euros(p.ttc), tva: euros(p.tva), ht: euros(p.ttc - p.tva) })),
  };
}

/** The chips of the cash dialog: the total, the whole euro above, the multiples of 5 to 100 above, counted in cents. */
export function montantsRapides(total: number): number[] {
  const cents = enCents(decimal(total));
  const vers = (pas: bigint) => euros(-divisionBas(-cents, pas * 100n) * pas * 100n);
  const candidats = [total, vers(1n), ...[5n, 10n, 20n, 50n, 100n].map(vers)];
  return [...new Set(candidats)].filter((m) => m >= total).slice(0, 5);
}

/** The detail recorded for another means of payment, cut to 80 characters. */
export function detailAutre(choix: string, texte: string): string {
  const t = texte.trim();
  const detail = choix === "Autre" ? t || "Autre" : t ? `${choix} · ${t}` : choix;
  return detail.slice(0, 80);
}

export function estEpuise(p: Produit): boolean {
  const stock = estVide(p.stock) ? null : lireNombre(p.stock);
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
