// What the shop view reads: the sales functions for the period, the one before and all time, the
// shop's sales of the period and its first sale ever.
import { useLignes, type Vente } from "../../donnees";
import { useContexte } from "../../kit/contexte";
import { ajouterJours, lireJour } from "../graphique/jours";
import { periodePrecedente, regroupementAuto, type Periode } from "../graphique/periodes";
import { useRpc } from "./donnees";
import type { LigneProduit } from "./regles";

const TABLES = ["ventes", "contacts"];

export interface PasVentes {
  periode: string;
  ca: number;
  commandes: number;
  panier: number | null;
}
export interface ResumeVentes {
  ca: number;
  commandes: number;
  articles: number;
  panier: number;
  remises: number;
  nouveaux_clients: number;
  clients_fideles: number;
  rembourse: number;
}
export interface ClientBoutique {
  client_id: string;
  nom: string | null;
  nouveau: boolean;
  commandes: number;
  premier_achat: string;
  ca: number;
}

export const DEBUT_HISTOIRE = "2000-01-01";

function minuitLocal(jour: string): string {
  const d = lireJour(jour);
  d.setHours(0, 0, 0, 0);
  return d.toISOString();
}

export function useLecturesBoutique(periode: Periode) {
  const { entreprise } = useContexte();
  const e = entreprise?.id ?? null;
  const avant = periodePrecedente(periode);
  const pas = regroupementAuto(periode);
  const args = (p: Pick<Periode, "debut" | "fin">, plus: Record<string, unknown> = {}) =>
    e ? { e, debut: p.debut, fin: p.fin, ...plus } : null;
  const serie = useRpc<PasVentes>("stats_ventes", args(periode, { pas }), TABLES);
  const serieAvant = useRpc<PasVentes>("stats_ventes", args(avant, { pas }), TABLES);
  const resume = useRpc<ResumeVentes>("stats_ventes_resume", args(periode), TABLES);
  const resumeAvant = useRpc<ResumeVentes>("stats_ventes_resume", args(avant), TABLES);
  const toujours = useRpc<ResumeVentes>("stats_ventes_resume", args({ debut: DEBUT_HISTOIRE, fin: periode.fin }), TABLES);
  const produits = useRpc<LigneProduit>("stats_ventes_produits", args(periode), TABLES);
  const clients = useRpc<ClientBoutique>("stats_ventes_clients", args(periode, { lim: 8 }), TABLES);
  const ventes = useLignes<Vente>("ventes", e, {
    filtre: (q) =>
      q
        .eq("source", "shopify")
        .gte("date", minuitLocal(periode.debut))
        .lt("date", minuitLocal(ajouterJours(periode.fin, 1))),
    ordre: "date",
    desc: true,
    cle: `boutique|${periode.debut}|${periode.fin}`,
  });
  const premiere = useLignes<Vente>("ventes", e, {
    colonnes: "id, date, source",
    filtre: (q) => q.eq("source", "shopify"),
    ordre: "date",
    limite: 1,
    cle: "boutique-premiere",
  });
  return {
    avant,
    pas,
    serie,
    serieAvant,
    produits,
    clients,
    ventes,
    premiere: premiere.lignes[0]?.date ?? null,
    resume: resume.donnees[0] ?? null,
    resumeAvant: resumeAvant.donnees[0] ?? null,
    toujours: toujours.donnees[0] ?? null,
    comptesCharges: resume.charge && resumeAvant.charge && toujours.charge && premiere.charge,
  };
}
