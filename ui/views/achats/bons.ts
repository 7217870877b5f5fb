// Purchase orders as the purchasing page reads them: their totals, when one is late, what to reorder
// and from whom, and the lines made from catalogue products.
import { instantParis, jourIso, lireNombre, type Ton } from "../../kit";
import { centsProduit, decimal, enCents, euros } from "../../ventes/decimal";
import type { BonCommande, Contact, LigneBon, Produit } from "../../donnees/lignes";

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

const MOIS_PARIS = new Intl.DateTimeFormat("en-GB", { timeZone: "Europe/Paris", year: "numeric", month: "2-digit" });

/** The instant the current month began in Paris, where the firm counts its months. */
export function debutMoisParis(maintenant = new Date()): Date {
  const parties = MOIS_PARIS.formatToParts(maintenant);
  const partie = (type: string) => parties.find((p) => p.type === type)?.value ?? "";
  return instantParis(`${partie("year")}-${partie("month")}-01`, 0);
}

const centsLigne = (l: LigneBon, q: unknown) => centsProduit(lireNombre(q), lireNombre(l.prix_ht));

/** What an order still waits for, HT: its total less the goods already received (each line up to its quantity). */
export function resteARecevoir(b: Pick<BonCommande, "lignes" | "total_ht">): number {
  const recu = b.lignes.reduce((t, l) => t + centsLigne(l, Math.min(lireNombre(l.recu), lireNombre(l.quantite))), 0n);
  return euros(enCents(decimal(lireNombre(b.total_ht))) - recu);
}

/** What arrived since an instant, HT: the goods of every reception from then on at their line's price, and
 * the shipping of an order with the reception that made it received; with the number of orders concerned. */
export function recuDepuis(bons: BonCommande[], debut: Date): { montant: number; commandes: number } {
  let cents = 0n;
  let commandes = 0;
  for (const b of bons) {
    if (b.statut === "annule") continue;
    let part = 0n;
    let concerne = false;
    for (const r of b.receptions ?? []) {
      if (new Date(r.le).getTime() < debut.getTime()) continue;
      concerne = true;
      for (const { i, q } of r.lignes ?? []) if (b.lignes[i]) part += centsLigne(b.lignes[i], q);
    }
    if (b.statut === "recu" && b.recu_le && new Date(b.recu_le).getTime() >= debut.getTime()) {
      concerne = true;
      part += enCents(decimal(lireNombre(b.frais_port)));
    }
    cents += part;
    if (concerne) commandes += 1;
  }
  return { montant: euros(cents), commandes };
}
