// The dialog's progress block: waiting with moving dots, connected, or failed.
import type { Phase } from "./regles";
import styles from "./fiche.module.css";

export function Progression({ phase }: { phase: Phase }) {
  if (phase.etat === "saisie") return null;
  if (phase.etat === "cours") {
    return (
      <div className={styles.progression} role="status" aria-label="Progression">
        <span className={styles.points} aria-hidden="true">
          <i />
          <i />
          <i />
        </span>
        <span>{phase.texte}</span>
      </div>
    );
  }
  const ok = phase.etat === "ok";
  return (
    <div className={ok ? styles.reussite : styles.echec} role={ok ? "status" : "alert"} aria-label="Progression">
      <span className={styles.marqueResultat} aria-hidden="true">
        {ok ? "✓" : "!"}
      </span>
      <div>
        <strong>{ok ? "C'est connecté" : "Ça n'a pas marché"}</strong>
        <p>{phase.texte}</p>
      </div>
    </div>
  );
}
