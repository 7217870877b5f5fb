// The supplier's terms form: order address, delay, payment terms, free-shipping threshold, shipping and minimum.
import { Champ, lectureMontant } from "../../kit";
import { MONTANTS_CONDITIONS, type FormulaireConditions } from "./conditions";
import styles from "./achats.module.css";

export function FormConditions({ valeurs, onChange }: { valeurs: FormulaireConditions; onChange: (v: FormulaireConditions) => void }) {
  const champ = (nom: keyof FormulaireConditions) => ({
    value: valeurs[nom],
    onChange: (e: { target: { value: string } }) => onChange({ ...valeurs, [nom]: e.target.value }),
  });
  const aide = (nom: keyof typeof MONTANTS_CONDITIONS, normale?: string) => {
    const { erreur } = lectureMontant(valeurs[nom], MONTANTS_CONDITIONS[nom]);
    return erreur ? <span className="ton-rouge">{erreur}</span> : normale;
  };
  return (
    <div className={styles.pile}>
      <Champ label="Mail de commande" aide="Où envoyer les bons. Vide : l'e-mail du contact.">
        <input type="email" placeholder="commandes@fournisseur.fr" {...champ("email_commande")} />
      </Champ>
      <div className={styles.grille2}>
        <Champ label="Délai de livraison (jours)">
          <input inputMode="numeric" {...champ("delai_jours")} />
        </Champ>
        <Champ label="Conditions de paiement">
          <input placeholder="30 jours fin de mois" {...champ("paiement")} />
        </Champ>
      </div>
      <div className={styles.grille}>
        <Champ label="Franco HT (€)" aide={aide("franco", "Port offert dès ce montant.")}>
          <input inputMode="decimal" {...champ("franco")} />
        </Champ>
        <Champ label="Port sinon HT (€)" aide={aide("frais_port")}>
          <input inputMode="decimal" {...champ("frais_port")} />
        </Champ>
        <Champ label="Minimum HT (€)" aide={aide("minimum")}>
          <input inputMode="decimal" {...champ("minimum")} />
        </Champ>
      </div>
    </div>
  );
}
