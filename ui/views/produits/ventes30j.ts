// What each article sold over the last 30 days: sales are matched to articles by name.
import { useMemo, useState } from "react";
import { useLignes } from "../../donnees";
import { lireNombre } from "../../kit";
import { sansAccents } from "../../kit/texte";
import { produitsVente } from "../commandes/ventes";
import type { Vente } from "../../donnees/lignes";

export type VentesArticle = Map<string, { quantite: number; montant: number }>;

const TRENTE_JOURS_MS = 2_592_000_000;

/** The key that joins a sale item's title to an article's name. */
export const cleVente = (texte: string | null | undefined) => sansAccents(texte ?? "");

export function ventesParArticle(ventes: Vente[]): VentesArticle {
  const parCle: VentesArticle = new Map();
  for (const vente of ventes) {
    for (const item of produitsVente(vente)) {
      const cle = cleVente(item.titre);
      const quantite = lireNombre(item.qte) || 1;
      const total = parCle.get(cle) ?? { quantite: 0, montant: 0 };
      total.quantite += quantite;
      total.montant += lireNombre(item.prix) * quantite;
      parCle.set(cle, total);
    }
  }
  return parCle;
}

/** The sales of the last 30 days, counted from when the page opened. */
export function useVentes30j(entrepriseId: string | null): VentesArticle {
  const [depuis] = useState(() => new Date(Date.now() - TRENTE_JOURS_MS).toISOString());
  const { lignes } = useLignes<Vente>("ventes", entrepriseId, {
    colonnes: "id, date, details",
    filtre: (q) => q.gte("date", depuis),
    limite: 20_000,
    cle: depuis,
  });
  return useMemo(() => ventesParArticle(lignes), [lignes]);
}
