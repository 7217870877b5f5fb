// What the catalogue page reads besides its list: the key figures counted by the database, the first
// articles of the attention card with their count, and the one article a drawer or a dialog shows,
// with its variants.
import { useMemo } from "react";
import { appelRpc, useDonnees, useLignes } from "../../donnees";
import { usePageSource, type ChoixSource } from "../../donnees/sourceTableau";
import { conditionASurveiller, sourceCatalogue, TABLES_CATALOGUE, type ChiffresCatalogue } from "./catalogue";
import type { Produit, Variante } from "../../donnees/lignes";

const MONTRES_SURVEILLANCE = 5;
const PLUS_BAS_D_ABORD: ChoixSource = { texte: "", ordre: { colonne: "stock_tri", desc: false } };

export function useChiffresCatalogue(entrepriseId: string | null) {
  return useDonnees<ChiffresCatalogue | null>(
    `produits_chiffres|${entrepriseId ?? "-"}`,
    TABLES_CATALOGUE,
    entrepriseId,
    () => appelRpc<ChiffresCatalogue>("produits_chiffres", { e: entrepriseId }),
    null,
  );
}

/** The first articles of the attention card, lowest stock first, and how many there are. */
export function useASurveiller(entrepriseId: string | null) {
  const source = useMemo(() => sourceCatalogue(entrepriseId, conditionASurveiller), [entrepriseId]);
  return usePageSource(source, PLUS_BAS_D_ABORD, 0, MONTRES_SURVEILLANCE);
}

/** One article as last stored, and its variants in their order; nothing without an id. */
export function useArticle(entrepriseId: string, id: string | undefined) {
  const e = id ? entrepriseId : null;
  const { lignes } = useLignes<Produit>("produits", e, { filtre: (q) => q.eq("id", id), cle: `article:${id ?? ""}` });
  const { lignes: variantes } = useLignes<Variante>("produit_variantes", e, {
    filtre: (q) => q.eq("produit_id", id),
    ordre: "ordre",
    cle: `article:${id ?? ""}`,
  });
  return { article: lignes[0] as Produit | undefined, variantes };
}
