// The figures of the invoice and quote lists: amounts invoiced, paid, waiting and late; the quote
// funnel with its acceptance rate; which quotes are invoiced; the reminders sent for an invoice.
import { arrondiCents, lireNombre } from "../../../kit/format";
import { documentCompte, documentEmis, resteFacture, statutEffectif, type DocumentVente } from "../../../ventes/documents";
import type { Relance } from "../../../donnees";

const somme = (montants: number[]) => arrondiCents(montants.reduce((t, x) => t + x, 0));

/** The amount a list counts a document for: excluding VAT for a VAT-liable firm, else all taxes included. */
export function montantDocument(d: DocumentVente, tvaApplicable: boolean): number {
  return lireNombre(tvaApplicable ? d.total_ht : d.total_ttc);
}

export interface ChiffresFactures {
  facture: number;
  nFactures: number;
  nAvoirs: number;
  paye: number;
  nPayees: number;
  attente: number;
  nAttente: number;
  retard: number;
  nRetard: number;
  relanceesEnRetard: boolean;
}

/** The invoices tab's figures for the period's documents (invoices and credit notes), `toutes` giving the credit notes of each. */
export function chiffresFactures(
  liste: DocumentVente[],
  toutes: DocumentVente[],
  relances: Relance[],
  tvaApplicable: boolean,
  aujourdhui?: string,
): ChiffresFactures {
  const factures = liste.filter((d) => d.type === "facture");
  // A cancelled invoice stays, beside the credit note that cancels it: the pair nets to zero.
  const emises = factures.filter(documentEmis);
  const avoirs = liste.filter((d) => d.type === "avoir" && documentCompte(d));
  const payees = factures.filter((d) => d.statut === "payee");
  const attente = factures.filter((d) => d.statut === "envoyee");
  const retard = attente.filter((d) => statutEffectif(d, aujourdhui) === "en_retard");
  const relancees = new Set(relances.filter((r) => r.statut === "envoyee").map((r) => r.facture_id));
  return {
    facture: somme([...emises, ...avoirs].map((d) => montantDocument(d, tvaApplicable))),
    nFactures: emises.length,
    nAvoirs: avoirs.length,
    paye: somme(payees.map((d) => lireNombre(d.total_ttc))),
    nPayees: payees.length,
    attente: somme(attente.map((d) => resteFacture(d, toutes))),
    nAttente: attente.length,
    retard: somme(retard.map((d) => resteFacture(d, toutes))),
    nRetard: retard.length,
    relanceesEnRetard: retard.some((d) => d.id !== undefined && relancees.has(d.id)),
  };
}

/** The newest sending instant of an invoice's sent reminders, or null. */
export function derniereRelance(facture: DocumentVente, relances: Relance[]): string | null {
  let plusRecente: { texte: string; instant: number } | null = null;
  for (const r of relances) {
    if (r.facture_id !== facture.id || r.statut !== "envoyee" || !r.envoyee_le) continue;
    const instant = new Date(r.envoyee_le).getTime();
    if (plusRecente === null || instant > plusRecente.instant) plusRecente = { texte: r.envoyee_le, instant };
  }
  return plusRecente?.texte ?? null;
}

/** A quote is invoiced when an invoice that is neither a deposit nor cancelled comes from it. */
export function devisFactures(toutes: DocumentVente[]): Set<string> {
  const ids = new Set<string>();
  for (const d of toutes) {
    if (d.type === "facture" && d.nature !== "acompte" && d.statut !== "annulee" && d.liee_a) ids.add(d.liee_a);
  }
  return ids;
}

export type EtapeDevis = "brouillon" | "envoyee" | "accepte" | "facture";

/** Where a quote stands in the funnel, or null for a refused one. */
export function etapeDevis(d: DocumentVente, factures: Set<string>): EtapeDevis | null {
  if (d.statut === "accepte") return d.id && factures.has(d.id) ? "facture" : "accepte";
  if (d.statut === "brouillon" || d.statut === "envoyee") return d.statut;
  return null;
}

export interface EntonnoirDevis {
  etapes: Record<EtapeDevis, { n: number; montant: number }>;
  /** The rounded share of accepted quotes (invoiced or not) among accepted and refused ones, or null. */
  taux: number | null;
  nRefuses: number;
  refuses: number;
}

export function entonnoirDevis(liste: DocumentVente[], factures: Set<string>, tvaApplicable: boolean): EntonnoirDevis {
  const etapes: EntonnoirDevis["etapes"] = {
    brouillon: { n: 0, montant: 0 },
    envoyee: { n: 0, montant: 0 },
    accepte: { n: 0, montant: 0 },
    facture: { n: 0, montant: 0 },
  };
  const devis = liste.filter((d) => d.type === "devis");
  for (const d of devis) {
    const etape = etapeDevis(d, factures);
    if (!etape) continue;
    etapes[etape].n += 1;
    etapes[etape].montant = arrondiCents(etapes[etape].montant + montantDocument(d, tvaApplicable));
  }
  const refuses = devis.filter((d) => d.statut === "refuse");
  const acceptes = etapes.accepte.n + etapes.facture.n;
  const decides = acceptes + refuses.length;
  return {
    etapes,
    taux: decides === 0 ? null : Math.round((acceptes / decides) * 100),
    nRefuses: refuses.length,
    refuses: somme(refuses.map((d) => montantDocument(d, tvaApplicable))),
  };
}
