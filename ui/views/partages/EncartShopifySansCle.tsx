// The notice of a shop connected by its link only: its articles arrive, its sales do not yet.
import { Bouton, Carte, useContexte } from "../../kit";
import styles from "./EncartShopifySansCle.module.css";

export function EncartShopifySansCle({ integre }: { integre?: boolean }) {
  const { aller } = useContexte();
  const contenu = (
    <div className={styles.encart}>
      <div>
        <strong>Ta boutique envoie ses articles, pas encore ses ventes.</strong>
        <p className="doux">Ajoute la clé Shopify pour recevoir les commandes, les clients et le stock exact.</p>
      </div>
      <Bouton variante="principal" onClick={() => aller("connexions", "shopify")}>
        Ajouter la clé
      </Bouton>
    </div>
  );
  return integre ? contenu : <Carte>{contenu}</Carte>;
}
