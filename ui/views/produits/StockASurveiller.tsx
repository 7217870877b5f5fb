// The card of the products whose stock needs attention, each with a way to restock it.
import { Badge, Bouton, Carte, lireNombre, nombreFr } from "../../kit";
import { ligneSurveillance } from "./catalogue";
import { VignetteProduit } from "./VignetteProduit";
import type { Produit } from "../../donnees/lignes";
import styles from "./produits.module.css";

const MONTRES = 5;

/** `articles` are the first ones, lowest stock first; `total` counts them all. */
export function StockASurveiller({
  articles,
  total,
  onArticle,
  onReapprovisionner,
}: {
  articles: Produit[];
  total: number;
  onArticle: (p: Produit) => void;
  onReapprovisionner: (p: Produit) => void;
}) {
  if (total === 0) return null;
  const reste = total - MONTRES;
  return (
    <Carte
      titre={
        <>
          <span>Stock à surveiller</span> <Badge ton="rouge">{nombreFr(total)}</Badge>
        </>
      }
      serre
      classe={styles.stockSurveiller}
    >
      <ul className={styles.listeSurveillance}>
        {articles.slice(0, MONTRES).map((p) => {
          const epuise = lireNombre(p.stock) <= 0;
          return (
            <li key={p.id} className="cliquable" onClick={() => onArticle(p)}>
              <VignetteProduit article={p} />
              <span className={styles.surveillanceTextes}>
                <strong>{p.nom}</strong>
                <span className="doux">{ligneSurveillance(p)}</span>
              </span>
              <Badge ton={epuise ? "rouge" : "orange"}>{epuise ? "Épuisé" : "Stock bas"}</Badge>
              <Bouton
                taille="petit"
                onClick={(e) => {
                  e.stopPropagation();
                  onReapprovisionner(p);
                }}
              >
                Réapprovisionner
              </Bouton>
            </li>
          );
        })}
      </ul>
      {reste > 0 && <p className="doux">{`${nombreFr(reste)} ${reste > 1 ? "autres" : "autre"} : filtre « Stock bas » dans la liste`}</p>}
    </Carte>
  );
}
