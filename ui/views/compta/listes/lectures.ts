// The figures of the invoice and quote lists as the service sums them over a period's documents:
// amounts invoiced, paid, waiting and late; the quote funnel and its acceptance rate; how many
// documents the period holds and whether the firm has any of each kind.
import { appelRpc, useDonnees } from "../../../donnees";
import type { PeriodeJours } from "../../../ventes/finances";

export type EtapeDevis = "brouillon" | "envoyee" | "accepte" | "facture";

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

export interface EntonnoirDevis {
  etapes: Record<EtapeDevis, { n: number; montant: number }>;
  /** The rounded share of accepted quotes (invoiced or not) among accepted and refused ones, or null. */
  taux: number | null;
  nRefuses: number;
  refuses: number;
}

export interface ChiffresDocuments {
  factures: ChiffresFactures;
  devis: EntonnoirDevis;
  /** The period's invoices and credit notes, then its quotes. */
  nFacturesPeriode: number;
  nDevisPeriode: number;
  facturesExistent: boolean;
  devisExistent: boolean;
}

const ETAPES: EtapeDevis[] = ["brouillon", "envoyee", "accepte", "facture"];

type Objet = Record<string, unknown>;
const objet = (v: unknown): Objet => (typeof v === "object" && v !== null ? (v as Objet) : {});
const nombre = (v: unknown) => Number(v) || 0;

/** The service's answer as the page reads it; anything missing counts zero. */
export function lireChiffresDocuments(r: unknown): ChiffresDocuments {
  const o = objet(r);
  const f = objet(o.factures);
  const d = objet(o.devis);
  const etapes = objet(d.etapes);
  return {
    factures: {
      facture: nombre(f.facture),
      nFactures: nombre(f.n_factures),
      nAvoirs: nombre(f.n_avoirs),
      paye: nombre(f.paye),
      nPayees: nombre(f.n_payees),
      attente: nombre(f.attente),
      nAttente: nombre(f.n_attente),
      retard: nombre(f.retard),
      nRetard: nombre(f.n_retard),
      relanceesEnRetard: f.relancees_en_retard === true,
    },
    devis: {
      etapes: Object.fromEntries(
        ETAPES.map((e) => [e, { n: nombre(objet(etapes[e]).n), montant: nombre(objet(etapes[e]).montant) }]),
      ) as EntonnoirDevis["etapes"],
      taux: d.taux === null || d.taux === undefined ? null : nombre(d.taux),
      nRefuses: nombre(d.n_refuses),
      refuses: nombre(d.refuses),
    },
    nFacturesPeriode: nombre(o.n_factures_periode),
    nDevisPeriode: nombre(o.n_devis_periode),
    facturesExistent: o.factures_existent === true,
    devisExistent: o.devis_existent === true,
  };
}

const TABLES_CHIFFRES = ["factures", "relances"];
const CHIFFRES_VIDES = lireChiffresDocuments(null);

/** The lists' figures over the period's documents, on amounts excluding VAT when `ht`. */
export function useChiffresDocuments(e: string | null | undefined, { debut, fin }: PeriodeJours, ht: boolean) {
  return useDonnees<ChiffresDocuments>(
    `compta_documents_chiffres|${e}|${debut}|${fin}|${ht}`,
    TABLES_CHIFFRES,
    e,
    async () => lireChiffresDocuments(await appelRpc<unknown>("compta_documents_chiffres", { e, debut, fin, ht })),
    CHIFFRES_VIDES,
  );
}
