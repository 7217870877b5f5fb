// What the reports tab reads: the money arrived of each month with the month of the firm's first
// activity, and one month's report figures, both summed by the service, never the firm's every row.
import { appelRpc, useDonnees } from "../../../donnees";
import { arrondiCents } from "../../../kit/format";

const TABLES_MOIS = ["factures", "ventes", "depenses", "versements_recus"];

export interface ArriveesMois {
  /** The month (YYYY-MM) of the firm's earliest sale, document or expense; null when it has none. */
  premier: string | null;
  /** The money arrived of each month read, by YYYY-MM. */
  arrive: Record<string, number>;
}

const ARRIVEES_VIDES: ArriveesMois = { premier: null, arrive: {} };

const objet = (r: unknown) => (typeof r === "object" && r !== null ? r : {}) as Record<string, unknown>;
const liste = (r: unknown) => (Array.isArray(r) ? r.map(objet) : []);
const nombre = (x: unknown) => Number(x) || 0;

export function lireArriveesMois(r: unknown): ArriveesMois {
  const o = objet(r);
  const arrive: Record<string, number> = {};
  for (const m of liste(o.mois)) arrive[String(m.mois)] = nombre(m.arrive);
  return { premier: typeof o.premier === "string" ? o.premier : null, arrive };
}

/** The money arrived of every month from that of `debut` to that of `fin`, and the first month of activity. */
export function useArriveesMois(e: string | null | undefined, debut: string, fin: string) {
  return useDonnees<ArriveesMois>(
    `compta_rapports_mois|${e}|${debut}|${fin}`,
    TABLES_MOIS,
    e,
    async () => lireArriveesMois(await appelRpc<unknown>("compta_rapports_mois", { e, debut, fin })),
    ARRIVEES_VIDES,
  );
}

/** The money arrived over some months, to the cent. */
export function arriveSur(arrivees: ArriveesMois, mois: string[]): number {
  return arrondiCents(mois.reduce((t, m) => t + (arrivees.arrive[m] ?? 0), 0));
}

export interface ChiffresRapport {
  /** The sales per source, in the order of their newest sale. */
  gagne: { source: string; brut: number; frais: number; net: number; nb: number }[];
  payees: { total: number; nb: number };
  /** The expenses per category, largest first. */
  depenses: { categorie: string; montant: number; nb: number }[];
  /** The money-arrived lines by day: a payout (`cle` its key), a paid invoice or a shop sale (with their `libelle`). */
  encaissements: { date: string; genre: "versement" | "facture" | "vente"; cle: string; libelle: string | null; montant: number }[];
  /** The month's expenses without a receipt that no fixed charge made: how many, and the first five labels. */
  sansJustificatif: { n: number; libelles: string[] };
}

export function lireChiffresRapport(r: unknown): ChiffresRapport {
  const o = objet(r);
  const payees = objet(o.payees);
  const sans = objet(o.sans_justificatif);
  return {
    gagne: liste(o.gagne).map((g) => ({
      source: String(g.source),
      brut: nombre(g.brut),
      frais: nombre(g.frais),
      net: nombre(g.net),
      nb: nombre(g.nb),
    })),
    payees: { total: nombre(payees.total), nb: nombre(payees.nb) },
    depenses: liste(o.depenses).map((d) => ({ categorie: String(d.categorie), montant: nombre(d.montant), nb: nombre(d.nb) })),
    encaissements: liste(o.encaissements).map((l) => ({
      date: String(l.date),
      genre: l.genre as ChiffresRapport["encaissements"][number]["genre"],
      cle: String(l.cle),
      libelle: typeof l.libelle === "string" ? l.libelle : null,
      montant: nombre(l.montant),
    })),
    sansJustificatif: { n: nombre(sans.n), libelles: Array.isArray(sans.libelles) ? sans.libelles.map(String) : [] },
  };
}

/** One month's (YYYY-MM) report figures as the service sums them. */
export async function chiffresRapport(e: string, mois: string): Promise<ChiffresRapport> {
  return lireChiffresRapport(await appelRpc<unknown>("compta_rapport", { e, mois: `${mois}-01` }));
}
