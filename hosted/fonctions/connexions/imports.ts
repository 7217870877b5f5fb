// The firm's rows made from what an outside service gives, each keyed by the service's own
// reference so that a second synchronisation never stores it twice.
import type { EvenementAgenda } from "./agenda.ts";
import type { ArticleBoutique, ClientBoutique, Commande } from "./boutique.ts";
import type { Paiement } from "./encaissements.ts";
import { cents } from "./graine.ts";
import type { Commission } from "./impact.ts";
import type { PageNotion } from "./notion.ts";

export interface VenteImportee {
  /** `<source>:<firm>:<the service's reference>`, unique whatever imports it. */
  id: string;
  source: string;
  date: string;
  libelle: string;
  brut: number;
  tva: number;
  frais: number;
  net: number;
  details: Record<string, unknown>;
}

export interface ProduitImporte {
  source_id: string;
  nom: string;
  prix_ht: number;
  tva: number;
  categorie: string | null;
}

export interface ContactImporte {
  source_id: string;
  nom: string;
  email: string | null;
  adresse: string | null;
  infos_boutique: Record<string, unknown>;
}

export interface EvenementImporte {
  source_id: string;
  titre: string;
  debut: string;
  fin: string | null;
  journee: boolean;
  lieu: string | null;
}

export interface PageImportee {
  source_id: string;
  parent_source_id: string | null;
  titre: string;
  icone: string | null;
  contenu: { id: string; type: string; texte: string }[];
}

const TAUX_TVA = 20;
const tvaIncluse = (ttc: number) => cents(ttc - ttc / (1 + TAUX_TVA / 100));

export function ventesDesPaiements(source: "stripe" | "sumup", entreprise: string, paiements: Paiement[]): VenteImportee[] {
  return paiements.map((p) => ({
    id: `${source}:${entreprise}:${p.reference}`,
    source,
    date: p.date,
    libelle: p.libelle,
    brut: p.brut,
    tva: tvaIncluse(p.brut),
    frais: p.frais,
    net: cents(p.brut - p.frais),
    details: { reference: p.reference, type: p.type, client: p.client },
  }));
}

export function ventesDesCommandes(entreprise: string, commandes: Commande[]): VenteImportee[] {
  return commandes.map((c) => ({
    id: `shopify:${entreprise}:${c.id}`,
    source: "shopify",
    date: c.date,
    libelle: `Commande ${c.numero}${c.client ? ` · ${c.client}` : ""}`,
    brut: c.total,
    tva: tvaIncluse(c.total),
    frais: c.frais,
    net: cents(c.total - c.frais - c.rembourse),
    details: {
      reference: c.id,
      commande: c.numero,
      client: c.client,
      client_id: c.client_id,
      produits: c.lignes,
      rembourse: c.rembourse,
      paye: true,
    },
  }));
}

export function ventesDesCommissions(entreprise: string, commissions: Commission[]): VenteImportee[] {
  return commissions.map((c) => ({
    id: `impact:${entreprise}:${c.reference}`,
    source: "impact",
    date: c.date,
    libelle: c.libelle,
    brut: c.montant,
    tva: 0,
    frais: 0,
    net: c.montant,
    details: { reference: c.reference, paye: c.payee },
  }));
}

export const produitsDeLaBoutique = (articles: ArticleBoutique[]): ProduitImporte[] =>
  articles.map((a) => ({
    source_id: a.id,
    nom: a.titre,
    prix_ht: cents(a.prix / (1 + TAUX_TVA / 100)),
    tva: TAUX_TVA,
    categorie: a.type,
  }));

export const contactsDeLaBoutique = (clients: ClientBoutique[]): ContactImporte[] =>
  clients.map((c) => ({
    source_id: c.id,
    nom: c.nom,
    email: c.email,
    adresse: c.ville,
    infos_boutique: { commandes: c.commandes, depense: c.depense },
  }));

export const evenementsDeLAgenda = (evenements: EvenementAgenda[]): EvenementImporte[] =>
  evenements.map((e) => ({
    source_id: e.uid,
    titre: e.titre,
    debut: e.debut,
    fin: e.fin,
    journee: e.journee,
    lieu: e.lieu,
  }));

export const pagesDeNotion = (pages: PageNotion[]): PageImportee[] =>
  pages.map((p) => ({
    source_id: p.id,
    parent_source_id: p.parent,
    titre: p.titre,
    icone: p.icone,
    contenu: p.blocs.map((b, i) => ({ id: `n${i}`, type: b.type, texte: b.texte })),
  }));
