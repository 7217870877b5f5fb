// The list column of what an article earns on each sale: its unit margin, as an amount and as a share
// of its price.
import { formaterEuros, type Colonne } from "../../kit";
import type { Produit } from "../../donnees/lignes";
import { margeHT, margePourcent } from "../partages/produits";

export function colonneMarge<L extends Produit>(): Colonne<L> {
  return {
    titre: "Marge",
    nombre: true,
    rendu: (p) => {
      const m = margeHT(p);
      if (m === null) return <span className="doux">—</span>;
      const pc = margePourcent(p);
      return (
        <span>
          <span className={m < 0 ? "ton-rouge" : undefined}>{formaterEuros(m)}</span>
          {pc !== null && (
            <small className="doux" title={`${Math.round(pc)} % du prix de vente HT`}>
              {` · ${Math.round(pc)} %`}
            </small>
          )}
        </span>
      );
    },
    tri: (p) => margeHT(p) ?? -1_000_000_000,
    export: (p) => margeHT(p) ?? "",
  };
}
