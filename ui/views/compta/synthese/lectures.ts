// What the overview reads: each period's figures and what customers owe as the service sums them,
// the money arrived over the next declaration's months, and the only sales the expected payouts
// need (the app stores' and the ticket commissions'), never the firm's every row.
import { appelRpc, base, useDonnees } from "../../../donnees";
import { lireToutes } from "../../../donnees/pages";
import type { Vente } from "../../../donnees/lignes";
import type { PeriodeJours } from "../../../ventes/finances";
import { BILAN_VIDE, lireBilan, type BilanServeur, type FactureEnAttente, type JoursEcheances } from "./bilan";

const TABLES_BILAN = ["factures", "ventes", "depenses", "versements_recus"];
const TABLES_ATTENTE = ["factures", "ventes", "depenses"];
const TABLES_ENCAISSE = ["factures", "ventes", "versements_recus"];
const TABLES_VENTES = ["ventes"];
const SOURCES_VERSEES = ["brenmoorplus_apple", "brenmoorplus_google", "impact"];

export function useBilan(e: string | null | undefined, { debut, fin }: PeriodeJours) {
  return useDonnees<BilanServeur>(
    `compta_bilan|${e}|${debut}|${fin}`,
    TABLES_BILAN,
    e,
    async () => lireBilan(await appelRpc<unknown>("compta_bilan", { e, debut, fin })),
    BILAN_VIDE,
  );
}

export function useEncaisse(e: string | null | undefined, periode: PeriodeJours | null) {
  const debut = periode?.debut ?? null;
  const fin = periode?.fin ?? null;
  return useDonnees<number>(
    `compta_encaisse|${e}|${debut}|${fin}`,
    TABLES_ENCAISSE,
    periode ? e : null,
    async () => Number(await appelRpc<unknown>("compta_encaisse", { e, debut, fin })) || 0,
    0,
  );
}

export interface AEncaisser {
  factures: FactureEnAttente[];
  /** Whether the firm has any document, expense or sale at all. */
  documents: boolean;
  depenses: boolean;
  ventes: boolean;
}

const A_ENCAISSER_VIDE: AEncaisser = { factures: [], documents: false, depenses: false, ventes: false };

export function lireAEncaisser(r: unknown): AEncaisser {
  const o = (typeof r === "object" && r !== null ? r : {}) as Record<string, unknown>;
  return {
    factures: Array.isArray(o.factures) ? (o.factures as FactureEnAttente[]).map((f) => ({ ...f, reste: Number(f.reste) || 0 })) : [],
    documents: o.documents === true,
    depenses: o.depenses === true,
    ventes: o.ventes === true,
  };
}

export function useAEncaisser(e: string | null | undefined) {
  return useDonnees<AEncaisser>(
    `compta_a_encaisser|${e}`,
    TABLES_ATTENTE,
    e,
    async () => lireAEncaisser(await appelRpc<unknown>("compta_a_encaisser", { e })),
    A_ENCAISSER_VIDE,
  );
}

/** What customers owe as the overview shows it: sums and counts, and only the first invoices due by
 * the horizon day, late first. */
export interface AEncaisserResume {
  reste: number;
  nombre: number;
  enRetard: number;
  /** Money in and out of the invoices due by the horizon day. */
  entrees: number;
  sorties: number;
  premieres: FactureEnAttente[];
  documents: boolean;
  depenses: boolean;
  ventes: boolean;
}

const RESUME_VIDE: AEncaisserResume = { ...A_ENCAISSER_VIDE, reste: 0, nombre: 0, enRetard: 0, entrees: 0, sorties: 0, premieres: [] };

export function lireAEncaisserResume(r: unknown): AEncaisserResume {
  const o = (typeof r === "object" && r !== null ? r : {}) as Record<string, unknown>;
  const { factures, ...firme } = lireAEncaisser({ ...o, factures: o.premieres });
  return {
    ...firme,
    reste: Number(o.reste) || 0,
    nombre: Number(o.nombre) || 0,
    enRetard: Number(o.en_retard) || 0,
    entrees: Number(o.entrees) || 0,
    sorties: Number(o.sorties) || 0,
    premieres: factures,
  };
}

export function useAEncaisserResume(e: string | null | undefined, { aujourdhui, horizon }: JoursEcheances, premieres: number) {
  return useDonnees<AEncaisserResume>(
    `compta_a_encaisser_resume|${e}|${aujourdhui}|${horizon}|${premieres}`,
    TABLES_ATTENTE,
    e,
    async () => lireAEncaisserResume(await appelRpc<unknown>("compta_a_encaisser_resume", { e, aujourdhui, horizon, premieres })),
    RESUME_VIDE,
  );
}

/** The sales whose payouts the firm waits for, page after page. */
export function useVentesVersees(e: string | null | undefined) {
  return useDonnees<Vente[]>(
    `compta_ventes_versees|${e}`,
    TABLES_VENTES,
    e,
    () =>
      lireToutes<Vente>((depuis, jusqua) =>
        base
          .from("ventes")
          .select("id, source, date, net, details")
          .eq("entreprise_id", e as string)
          .in("source", SOURCES_VERSEES)
          .order("id")
          .range(depuis, jusqua),
      ),
    [],
  );
}
