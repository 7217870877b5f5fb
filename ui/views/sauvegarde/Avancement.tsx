// The progress window of a backup: a bar, the percentage and the current step; it cannot be closed.
import { Modale, toast } from "../../kit";
import type { Progres } from "./sauvegarder";
import styles from "./sauvegarde.module.css";

export function pourcentage(p: Progres): number {
  return p.total > 0 ? Math.min(100, Math.round((p.fait / p.total) * 100)) : 0;
}

export function Avancement({ titre, p }: { titre: string; p: Progres }) {
  const pct = pourcentage(p);
  return (
    <Modale titre={titre} onFermer={() => toast("Patiente : la sauvegarde se termine…")}>
      <div className={styles.barre} role="progressbar" aria-valuenow={pct} aria-valuemin={0} aria-valuemax={100}>
        <div className={styles.rempli} style={{ width: `${pct}%` }} />
      </div>
      <p className={styles.etape}>
        <strong>{pct} %</strong> · {p.etape}
      </p>
      <p className="doux">Laisse Vestrio ouvert jusqu'à la fin.</p>
    </Modale>
  );
}
