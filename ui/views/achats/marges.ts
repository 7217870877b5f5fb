// Margins made on what was sold: the rows of a period, their summary and the rows of the table.
import { pageRpc, useDonnees } from "../../donnees";
import { lireToutes } from "../../donnees/pages";
import type { Produit } from "../../donnees/lignes";
import { margeHT, margePourcent } from "../partages/produits";

export interface LigneMarge {
  produit_id: string;
  quantite: number;
  ca_ht: number;
  cout: number | null;
}

export interface ResumeMarges {
  ca: number;
  marge: number;
  taux: number | null;
  sansCout: number;
}

export function resumeMarges(lignes: LigneMarge[]): ResumeMarges {
  const ca = lignes.reduce((t, l) => t + l.ca_ht, 0);
  const avecCout = lignes.filter((l) => l.cout !== null);
  const marge = avecCout.reduce((t, l) => t + l.ca_ht - (l.cout as number), 0);
  const base = avecCout.reduce((t, l) => t + l.ca_ht, 0);
  return { ca, marge, taux: base > 0 ? marge / base : null, sansCout: lignes.length - avecCout.length };
}

export interface LigneTableMarges extends Produit {
  m: number | null;
  pc: number | null;
  vendus: number;
  ca: number;
  margeVendue: number | null;
}

/** The active products, and any inactive one sold in the period, with what they earned. */
export function lignesTableMarges(produits: Produit[], lignes: LigneMarge[]): LigneTableMarges[] {
  const parProduit = new Map(lignes.map((l) => [l.produit_id, l]));
  return produits
    .filter((p) => p.type === "produit" && (p.actif !== false || parProduit.has(p.id)))
    .map((p) => {
      const l = parProduit.get(p.id);
      return {
        ...p,
        m: margeHT(p),
        pc: margePourcent(p),
        vendus: l?.quantite ?? 0,
        ca: l?.ca_ht ?? 0,
        margeVendue: !l ? 0 : l.cout === null ? null : l.ca_ht - l.cout,
      };
    });
}

const AUCUNE: LigneMarge[] = [];

/** What each product sold between two days, every product's row, page after page. */
export async function lireMarges(entrepriseId: string, debut: string, fin: string): Promise<LigneMarge[]> {
  const lignes = await lireToutes<{ produit_id: string; quantite: unknown; ca_ht: unknown; cout: unknown }>(
    pageRpc("achats_marges", { e: entrepriseId, debut, fin }, "produit_id"),
  );
  return lignes.map((l) => ({
    produit_id: l.produit_id,
    quantite: Number(l.quantite),
    ca_ht: Number(l.ca_ht),
    cout: l.cout === null || l.cout === undefined ? null : Number(l.cout),
  }));
}
const TABLES = ["factures", "ventes", "produits"];

export function useMarges(entrepriseId: string | null | undefined, debut: string, fin: string) {
  const { valeur, charge } = useDonnees<LigneMarge[]>(
    `achats_marges|${entrepriseId}|${debut}|${fin}`,
    TABLES,
    entrepriseId,
    () => lireMarges(entrepriseId as string, debut, fin),
    AUCUNE,
  );
  return { valeur: valeur ?? AUCUNE, charge };
}
