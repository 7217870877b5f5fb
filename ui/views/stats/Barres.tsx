// Horizontal bars with a name and a figure, for the lessons, the audience and the app's devices.
import styles from "./stats.module.css";

export function Barres({ parts }: { parts: { cle: string; nom: string; largeur: number; part: string }[] }) {
  return (
    <ul className={styles.barres}>
      {parts.map((p) => (
        <li key={p.cle}>
          <span className={styles.barreNom} title={p.cle}>
            {p.nom}
          </span>
          <span className={styles.barreFond}>
            <span className={styles.barre} style={{ width: `${Math.max(0, Math.min(1, p.largeur)) * 100}%` }} />
          </span>
          <span className={styles.barreValeur}>{p.part}</span>
        </li>
      ))}
    </ul>
  );
}
