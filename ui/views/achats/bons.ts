// Purchase orders as the purchasing page reads them: their totals, when one is late, what to reorder
// and from whom, and the lines made from catalogue products.
import { jourIso, lireNombre, type Ton } from "../../kit";
import type { LigneBon } from "../../ventes/bonCommande";
import type { Contact, Produit } from "../../donnees/lignes";

export type StatutBon = "brouillon" | "envoye" | "partiel" | "recu" | "annule";

export interface Reception {
  le: string;
  par: string | null;
  lignes: { i: number; q: number }[];
  clore: boolean;
  note: string;
}

export interface BonCommande {
  id: string;
  entreprise_id?: string;
  numero: string;
  statut: StatutBon;
  fournisseur_id: string | null;
  fournisseur_nom: string;
  fournisseur_email: string;
  date: string;
  attendu_le: string | null;
  lignes: LigneBon[];
  frais_port: number | string;
  note: string;
  total_ht: number;
  total_tva: number;
  total_ttc: number;
  envoye_le: string | null;
  recu_le: string | null;
  ecart: string | null;
  receptions: Reception[] | null;
  depense_id: string | null;
  created_at?: string;
}

/** An order being edited: a saved order, or a new one without id nor number yet. */
export type BonEdite = Omit<
  BonCommande,
  "id" | "numero" | "total_ht" | "total_tva" | "total_ttc" | "envoye_le" | "recu_le" | "ecart" | "receptions" | "depense_id"
> &
  Partial<Pick<BonCommande, "id" | "numero">>;

export function bonEnRetard(b: Pick<BonCommande, "statut" | "attendu_le">, aujourdhui = jourIso()): boolean {
  return (b.statut === "envoye" || b.statut === "partiel") && Boolean(b.attendu_le) && String(b.attendu_le) < aujourdhui;
}

export function badgeBon(b: Pick<BonCommande, "statut" | "attendu_le">, aujourdhui = jourIso()): { texte: string; ton?: Ton } {
  if (bonEnRetard(b, aujourdhui)) return { texte: "En retard", ton: "rouge" };
  switch (b.statut) {
    case "brouillon":
      return { texte: "Brouillon" };
    case "envoye":
      return { texte: "Envoyé", ton: "accent" };
    case "partiel":
      return { texte: "Reçu en partie", ton: "orange" };
    case "recu":
      return { texte: "Reçu", ton: "vert" };
    default:
      return { texte: "Annulé" };
  }
}

const present = (x: unknown) => x !== null && x !== undefined && x !== "";

export function aCommander(p: Produit): boolean {
  return (
    p.type === "produit" &&
    p.actif !== false &&
    present(p.stock) &&
    present(p.seuil_alerte) &&
    lireNombre(p.stock) <= lireNombre(p.seuil_alerte)
  );
}

export function quantiteACommander(p: Pick<Produit, "stock" | "seuil_alerte">): number {
  return Math.max(1, Math.ceil(2 * lireNombre(p.seuil_alerte) - lireNombre(p.stock)));
}

export function ligneVide(): LigneBon {
  return { produit_id: null, designation: "", reference: "", quantite: 1, recu: 0, prix_ht: 0, tva: 20 };
}

export function ligneDuProduit(p: Produit, quantite: number | string): LigneBon {
  return {
    produit_id: p.id,
    designation: p.nom,
    reference: p.ref_fournisseur || p.reference || "",
    quantite,
    recu: 0,
    prix_ht: present(p.cout_ht) ? lireNombre(p.cout_ht) : 0,
    tva: present(p.tva) ? lireNombre(p.tva) : 20,
  };
}

export const nomFournisseur = (c: Pick<Contact, "nom" | "societe"> | null | undefined) => (c ? c.societe || c.nom || "" : "");

export interface GroupeACommander {
  fournisseur: Contact | null;
  produits: { produit: Produit; quantite: number }[];
}

const ouvert = (b: BonCommande) => b.statut === "brouillon" || b.statut === "envoye" || b.statut === "partiel";

/** The products to reorder, grouped by supplier: those with a supplier first, in order of first appearance. */
export function groupesACommander(produits: Produit[], bons: BonCommande[], fournisseurs: Contact[]): GroupeACommander[] {
  const enCommande = new Set<string>();
  for (const b of bons.filter(ouvert)) {
    for (const l of b.lignes ?? []) {
      if (l.produit_id && lireNombre(l.recu) < lireNombre(l.quantite)) enCommande.add(l.produit_id);
    }
  }
  const dernier = new Map<string, string>();
  const parDate = bons
    .filter((b) => b.statut !== "annule" && b.fournisseur_id)
    .sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0));
  for (const b of parDate) {
    for (const l of b.lignes ?? []) if (l.produit_id) dernier.set(l.produit_id, b.fournisseur_id as string);
  }
  const connus = new Map(fournisseurs.map((f) => [f.id, f]));
  const groupes = new Map<string, GroupeACommander>();
  const aCommanderTries = produits.filter((p) => aCommander(p) && !enCommande.has(p.id)).sort((a, b) => a.nom.localeCompare(b.nom, "fr"));
  for (const p of aCommanderTries) {
    const id = p.fournisseur_id || dernier.get(p.id) || "";
    const fournisseur = connus.get(id) ?? null;
    const cle = fournisseur?.id ?? "";
    if (!groupes.has(cle)) groupes.set(cle, { fournisseur, produits: [] });
    groupes.get(cle)!.produits.push({ produit: p, quantite: quantiteACommander(p) });
  }
  const tous = [...groupes.values()];
  return [...tous.filter((g) => g.fournisseur), ...tous.filter((g) => !g.fournisseur)];
}

/** Today plus a number of days, as YYYY-MM-DD (local time). */
export function dansJours(depuis: string, jours: number): string {
  const [a, m, j] = depuis.split("-").map(Number);
  return jourIso(new Date(a, m - 1, j + jours, 12));
}

/** Received over ordered, each line counting at most its ordered quantity. */
export function quantitesRecues(lignes: LigneBon[]): { recu: number; commande: number } {
  let recu = 0;
  let commande = 0;
  for (const l of lignes) {
    const q = lireNombre(l.quantite);
    recu += Math.min(lireNombre(l.recu), q);
    commande += q;
  }
  return { recu, commande };
}
