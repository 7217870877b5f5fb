// The money the firm took in over a span, as the service counts it under the firm's money settings:
// the total and counts, and the same per day for the revenue curve.
import { appelRpc, useDonnees } from "../../donnees";
import { lireNombre, useContexte } from "../../kit";
import type { Point } from "../graphique/seaux";
import type { Periode } from "../graphique/periodes";
import { bornesPeriode, libelleArgent, reglagesArgent } from "./donnees";

export interface Bornes {
  de: string;
  a: string;
}

interface ReponseCA {
  ventes?: unknown;
  factures?: unknown;
  nb_ventes?: unknown;
  nb_factures?: unknown;
}
export interface CA {
  ca: number;
  nb: number;
  ventes: number;
  nbVentes: number;
}
export const CA_VIDE: CA = { ca: 0, nb: 0, ventes: 0, nbVentes: 0 };

const TABLES_CA = ["ventes", "factures"];

export function lireCA(r: ReponseCA | null | undefined): CA {
  const ventes = lireNombre(r?.ventes);
  const nbVentes = lireNombre(r?.nb_ventes);
  return { ca: ventes + lireNombre(r?.factures), nb: nbVentes + lireNombre(r?.nb_factures), ventes, nbVentes };
}

/** Money in between two instants; nothing is read without the right to `compta`, nor when `lire` is false. */
export function useCA({ de, a }: Bornes, lire = true) {
  const { entreprise, voit } = useContexte();
  const e = lire && voit("compta") ? entreprise?.id : null;
  return useDonnees<CA>(
    `accueil_ca|${e}|${de}|${a}`,
    TABLES_CA,
    e,
    async () => lireCA(await appelRpc<ReponseCA>("accueil_ca", { e, de, a })),
    CA_VIDE,
  );
}

export const useCAPeriode = (periode: Pick<Periode, "debut" | "fin">, lire = true) => useCA(bornesPeriode(periode), lire);

export interface PointJour extends Point {
  nb: number;
}

export function lirePointsJour(r: unknown): PointJour[] {
  if (!Array.isArray(r)) return [];
  return r.map((j: { jour?: unknown; ca?: unknown; nb?: unknown }) => ({
    x: String(j.jour ?? "").slice(0, 10),
    y: lireNombre(j.ca),
    nb: lireNombre(j.nb),
  }));
}

/** Money in per day over a period. */
export function useCAParJour(periode: Pick<Periode, "debut" | "fin">) {
  const { entreprise, voit } = useContexte();
  const e = voit("compta") ? entreprise?.id : null;
  const { de, a } = bornesPeriode(periode);
  return useDonnees<PointJour[]>(
    `accueil_ca_par_jour|${e}|${periode.debut}|${periode.fin}`,
    TABLES_CA,
    e,
    async () => lirePointsJour(await appelRpc<unknown>("accueil_ca_par_jour", { e, de, a })),
    [],
  );
}

/** The money figure's title of the "Aujourd'hui" block, with the month's name when the period is the current month. */
export function titreArgent(argent: unknown, periode: Pick<Periode, "id">): string {
  const titre = libelleArgent(reglagesArgent(argent));
  return periode.id === "mois" ? `${titre} · ${new Date().toLocaleDateString("fr-FR", { month: "long" })}` : titre;
}
