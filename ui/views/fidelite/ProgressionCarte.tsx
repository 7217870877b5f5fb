// A customer's progress towards his next reward.
import { progression, uniteFidelite, type FicheFidelite } from "./regles";
import { seuilDe } from "./ecritures";
import styles from "./fidelite.module.css";
import type { ReglagesFidelite } from "../../donnees/lignes";

export function ProgressionCarte({ fiche, reglages }: { fiche: FicheFidelite; reglages: ReglagesFidelite }) {
  const seuil = seuilDe(reglages);
  const { valeur, largeur } = progression(fiche, seuil);
  return (
    <div
      className={styles.progression}
      title={`${fiche.solde} ${uniteFidelite(reglages.mode, fiche.solde)} en tout · ${fiche.gagnes} gagnés, ${fiche.utilises} utilisés`}
    >
      <div className={styles.barre}>
        <span style={{ width: `${largeur}%` }} />
      </div>
      <span>
        <strong>{valeur}</strong>
        <span className="doux">/{seuil}</span>
      </span>
    </div>
  );
}
