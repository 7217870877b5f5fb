// The opening animation, shown while the root waits its first 2600 ms.
import { SymboleAppli } from "./identite";
import styles from "./EcranOuverture.module.css";

export function EcranOuverture() {
  return (
    <div className={styles.ecranOuverture} data-testid="ecran-ouverture">
      <div className={styles.ouvertureHalo} />
      <div className={styles.ouvertureCentre}>
        <SymboleAppli taille={96} classe={styles.ouvertureSymbole} />
        <div className={styles.ouvertureTextes}>
          <span className={styles.ouvertureNom}>vestrio</span>
          <span className={styles.ouvertureBy}>by Brenmoor</span>
        </div>
      </div>
      <div className={styles.ouvertureLigne} />
    </div>
  );
}
