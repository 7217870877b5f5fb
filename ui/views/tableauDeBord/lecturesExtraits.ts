// The first rows of the blocks that list a few items out of many, each read with its count by the
// service: products at or under their alert level, late invoices and quotes left without answer.
// Nothing is read without the page the block belongs to.
import { base, useDonnees, valeurDe, type ErreurService } from "../../donnees";
import type { Produit } from "../../donnees/lignes";
import { decalerJourIso, useContexte, useJourCourant } from "../../kit";
import type { Facture } from "./donnees";

export interface Extrait<T> {
  lignes: T[];
  total: number;
}

export type ProduitBas = Pick<Produit, "id" | "nom" | "categorie" | "stock" | "seuil_alerte">;

const COLONNES_FACTURE = "id, type, statut, numero, client_nom, total_ttc, date_emission, echeance";
const JOURS_SANS_REPONSE = 7;

function useExtrait<T>(
  cle: string,
  table: string,
  page: string,
  lire: (e: string) => PromiseLike<{ data: unknown; error: ErreurService | null; count: number | null }>,
) {
  const { entreprise, voit } = useContexte();
  const e = voit(page) ? (entreprise?.id ?? null) : null;
  return useDonnees<Extrait<T>>(
    `${cle}|${e}`,
    [table],
    e,
    async () => {
      const reponse = await lire(e as string);
      const lignes = (valeurDe(reponse) ?? []) as T[];
      return { lignes, total: reponse.count ?? lignes.length };
    },
    { lignes: [], total: 0 },
  );
}

/** The products at or under their alert level, by name or lowest stock first, and how many they are. */
export function useStockBas(nombre: number, ordre: "nom" | "stock") {
  return useExtrait<ProduitBas>(`accueil_stock_bas|${ordre}|${nombre}`, "produits", "produits", (e) => {
    const requete = base
      .from("produits_liste")
      .select("id, nom, categorie, stock, seuil_alerte", { count: "exact" })
      .eq("entreprise_id", e)
      .eq("stock_bas", true);
    return (ordre === "stock" ? requete.order("stock") : requete).order("nom").order("id").limit(nombre);
  });
}

/** The sent invoices past their due date, the oldest due first, and how many they are. */
export function useFacturesEnRetard(nombre: number) {
  const aujourdhui = useJourCourant();
  return useExtrait<Facture>(`accueil_factures_retard|${aujourdhui}|${nombre}`, "factures", "compta", (e) =>
    base
      .from("factures")
      .select(COLONNES_FACTURE, { count: "exact" })
      .eq("entreprise_id", e)
      .eq("type", "facture")
      .eq("statut", "envoyee")
      .lt("echeance", aujourdhui)
      .order("echeance")
      .order("id")
      .limit(nombre),
  );
}

/** The quotes sent more than a week ago and still without answer, the oldest first, and how many they are. */
export function useDevisSansReponse(nombre: number) {
  const aujourdhui = useJourCourant();
  const jusquAu = decalerJourIso(aujourdhui, -JOURS_SANS_REPONSE);
  return useExtrait<Facture>(`accueil_devis_sans_reponse|${jusquAu}|${nombre}`, "factures", "compta", (e) =>
    base
      .from("factures")
      .select(COLONNES_FACTURE, { count: "exact" })
      .eq("entreprise_id", e)
      .eq("type", "devis")
      .eq("statut", "envoyee")
      .lte("date_emission", jusquAu)
      .order("date_emission")
      .order("id")
      .limit(nombre),
  );
}
