// What an empty catalogue offers: import a file, add a first article, or connect the online shop.
import { Icone } from "../../kit";
import styles from "./produits.module.css";

export function DemarrageCatalogue({
  onImporter,
  onAjouter,
  onBoutique,
}: {
  onImporter: () => void;
  onAjouter: () => void;
  onBoutique: () => void;
}) {
  const choix = [
    {
      titre: "Importer un fichier",
      texte: "Un export Excel ou de ta caisse (.csv) : nom, référence, prix, stock.",
      icone: "telecharger",
      action: onImporter,
    },
    {
      titre: "Ajouter un premier produit",
      texte: "Ou une prestation (toilettage, séance…) avec sa durée.",
      icone: "plus",
      action: onAjouter,
    },
    {
      titre: "Brancher la boutique en ligne",
      texte: "Les articles de Shopify arrivent tout seuls, avec photos et prix.",
      icone: "sac",
      action: onBoutique,
    },
  ];
  return (
    <section className={styles.demarrageCatalogue}>
      <h2>Ton catalogue : produits et prestations</h2>
      <p className="doux">Prix, stock, variantes et ventes de chaque article, au même endroit.</p>
      <div className={styles.demarrageChoix}>
        {choix.map((c) => (
          <button key={c.titre} type="button" className={`carte ${styles.demarrageOption}`} onClick={c.action}>
            <Icone nom={c.icone} taille={22} />
            <strong>{c.titre}</strong>
            <span className="doux">{c.texte}</span>
          </button>
        ))}
      </div>
    </section>
  );
}
