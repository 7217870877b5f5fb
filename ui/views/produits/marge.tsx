// What an article earns on each sale: its unit margin, as an amount and as a share of its price, and
// the list column that shows it.
import { arrondiCents, formaterEuros, lireNombre, type Colonne } from "../../kit";
import type { Produit } from "../../donnees/lignes";

const inconnu = (x: unknown) => x === null || x === undefined || x === "";

export function margeHT(p: Pick<Produit, "prix_ht" | "cout_ht">): number | null {
  if (inconnu(p.cout_ht)) return null;
  return arrondiCents(lireNombre(p.prix_ht) - lireNombre(p.cout_ht));
}

export function margePourcent(p: Pick<Produit, "prix_ht" | "cout_ht">): number | null {
  const m = margeHT(p);
  const prix = lireNombre(p.prix_ht);
  return m === null || prix === 0 ? null : (m / prix) * 100;
}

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
