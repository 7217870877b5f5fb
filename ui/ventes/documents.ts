// The sales document as the finance pages read and write it: kinds, statuses, totals, what remains
// to pay, the PDF file name and the record of a new document.
import { jourIso } from "../kit/format";
import { ventilerTva, type LigneChiffree, type Ventilation } from "./totaux";
import { numeroJour } from "./finances";

export type TypeDoc = "facture" | "devis" | "avoir";
export type StatutDoc = "brouillon" | "envoyee" | "payee" | "en_retard" | "annulee" | "accepte" | "refuse";
export type TonStatut = "orange" | "vert" | "rouge" | "violet" | undefined;

export interface LigneDoc extends LigneChiffree {
  designation: string;
  quantite: number | string;
  prix_ht: number | string;
  tva: number | string;
  produit_id?: string | null;
}

export interface DocumentVente {
  id?: string;
  entreprise_id?: string;
  type: TypeDoc | string;
  numero: string;
  statut: StatutDoc | string;
  date_emission: string;
  echeance: string | null;
  lignes: LigneDoc[];
  remise: number | string;
  total_ht?: number | string | null;
  total_tva?: number | string | null;
  total_ttc?: number | string | null;
  contact_id?: string | null;
  client_nom: string;
  client_adresse: string;
  client_email: string;
  client_siren?: string;
  client_tva?: string;
  livraison_adresse?: string;
  livraison_date?: string | null;
  categorie_operation?: string;
  objet: string;
  note: string;
  nature: "" | "acompte" | "solde" | string;
  liee_a: string | null;
  lien_paiement?: string | null;
  lien_paiement_id?: string | null;
  modele_id?: string | null;
  modele_jour?: string | null;
  payee_le?: string | null;
  cree_par?: string;
  created_at?: string;
  [champ: string]: unknown;
}

export const TYPES_DOC: Record<TypeDoc, string> = { facture: "Facture", devis: "Devis", avoir: "Avoir" };

export const STATUTS_DOC: Record<StatutDoc, { label: string; ton: TonStatut; types: TypeDoc[] }> = {
  brouillon: { label: "Brouillon", ton: undefined, types: ["facture", "devis", "avoir"] },
  envoyee: { label: "Envoyée", ton: "orange", types: ["facture", "devis", "avoir"] },
  payee: { label: "Payée", ton: "vert", types: ["facture"] },
  en_retard: { label: "En retard", ton: "rouge", types: ["facture"] },
  annulee: { label: "Annulée", ton: undefined, types: ["facture", "avoir"] },
  accepte: { label: "Accepté", ton: "vert", types: ["devis"] },
  refuse: { label: "Refusé", ton: "rouge", types: ["devis"] },
};

type AvecMontants = Pick<DocumentVente, "type" | "lignes" | "remise">;

function oppose(x: number): number {
  return x === 0 ? 0 : -x;
}

/** Totals with their VAT breakdown; every figure negated for a credit note. */
export function ventilationDoc(document: AvecMontants, tvaApplicable: boolean): Ventilation {
  const v = ventilerTva(document.lignes ?? [], document.remise, tvaApplicable);
  if (document.type !== "avoir") return v;
  return {
    lignes: oppose(v.lignes),
    remise: oppose(v.remise),
    ht: oppose(v.ht),
    tva: oppose(v.tva),
    ttc: oppose(v.ttc),
    groupes: v.groupes.map((g) => ({ taux: g.taux, base: oppose(g.base), tva: oppose(g.tva) })),
  };
}

export function totauxDoc(document: AvecMontants, tvaApplicable: boolean): { ht: number; tva: number; ttc: number } {
  const { ht, tva, ttc } = ventilationDoc(document, tvaApplicable);
  return { ht, tva, ttc };
}

export function statutEffectif(document: Pick<DocumentVente, "type" | "statut" | "echeance">, aujourdhui = jourIso()): string {
  if (
    document.type === "facture" &&
    document.statut === "envoyee" &&
    document.echeance &&
    numeroJour(document.echeance) < numeroJour(aujourdhui)
  ) {
    return "en_retard";
  }
  return document.statut;
}

export function documentCompte(d: { statut?: unknown }): boolean {
  return d.statut !== "brouillon" && d.statut !== "annulee";
}

/** An issued document stays in the books: nothing issued ever leaves them. An invoice stays once it is
 * no longer a draft, cancelled ones included (the credit note that cancels it offsets it, the pair netting
 * to zero); a credit note while it counts. */
export function documentEmis(d: { type?: unknown; statut?: unknown }): boolean {
  return d.type === "facture" ? d.statut !== "brouillon" : documentCompte(d);
}

export function avoirsDe<T extends Pick<DocumentVente, "type" | "liee_a" | "statut">>(facture: { id?: string }, documents: T[]): T[] {
  return documents.filter((d) => d.type === "avoir" && !!facture.id && d.liee_a === facture.id && documentCompte(d));
}

/** Cents of a stored amount (stored amounts are numbers, or texts from some clients). */
function centsStockes(x: unknown): number {
  return Math.round(Number(x ?? 0) * 100) || 0;
}

/** What remains to pay on an invoice once its counting credit notes (negative) are taken off. */
export function resteFacture(facture: DocumentVente, documents: DocumentVente[]): number {
  const cents = avoirsDe(facture, documents).reduce((s, a) => s + centsStockes(a.total_ttc), centsStockes(facture.total_ttc));
  return cents / 100;
}

const INTERDITS_NOM_FICHIER = /[\\/:*?"<>|]/g;

export function nomPdfDocument(document: Pick<DocumentVente, "type" | "numero" | "client_nom">): string {
  const libelle = TYPES_DOC[document.type as TypeDoc] ?? "Facture";
  const client = document.client_nom || "client";
  return `${libelle} ${document.numero} - ${client}.pdf`.replace(INTERDITS_NOM_FICHIER, "-");
}

const JOUR_MS = 86_400_000;

/** Keys a new document never takes from the values it is opened with: they belong to the server. */
const CLES_SERVEUR = new Set([
  "id",
  "numero",
  "created_at",
  "total_ht",
  "total_tva",
  "total_ttc",
  "lien_paiement",
  "lien_paiement_id",
  "modele_id",
  "modele_jour",
  "payee_le",
  "cree_par",
  "entreprise_id",
]);

export interface FirmeDocuments {
  delai_paiement?: unknown;
  tva_applicable?: unknown;
}

/** The record of a new, unsaved document; `numero` is the one the server gave (empty when it failed). */
export function documentNeuf(
  type: TypeDoc,
  numero: string,
  entreprise: FirmeDocuments | null,
  valeurs: Record<string, unknown> = {},
  maintenant: Date = new Date(),
): DocumentVente {
  const delai = Number(entreprise?.delai_paiement) || 30;
  const document: DocumentVente = {
    type,
    numero,
    statut: "brouillon",
    date_emission: jourIso(maintenant),
    echeance: type === "avoir" ? null : jourIso(new Date(maintenant.getTime() + delai * JOUR_MS)),
    lignes: [{ designation: "", quantite: 1, prix_ht: 0, tva: entreprise?.tva_applicable ? 20 : 0 }],
    remise: 0,
    client_nom: "",
    client_adresse: "",
    client_email: "",
    objet: "",
    note: "",
    nature: "",
    liee_a: null,
  };
  for (const [cle, valeur] of Object.entries(valeurs)) {
    if (valeur !== undefined && !CLES_SERVEUR.has(cle)) document[cle] = valeur;
  }
  // A document opened already paid (an appointment cashed) keeps the day it was paid: every paid invoice has one.
  if (document.statut === "payee") document.payee_le = (typeof valeurs.payee_le === "string" && valeurs.payee_le) || document.date_emission;
  return document;
}
