// A ticket or a closure on screen, as a white paper slip whatever the theme.
import type { Bloc } from "./blocs";
import styles from "./caisse.module.css";

export function ApercuTicket({ blocs }: { blocs: Bloc[] }) {
  return (
    <div className={styles.papier} data-testid="apercu-ticket">
      {blocs.map((b, i) =>
        b.trait ? (
          <hr key={i} className={styles.papierTrait} />
        ) : (
          <div
            key={i}
            className={[
              styles.papierBloc,
              b.gras && styles.gras,
              b.centre && styles.centre,
              b.petit && styles.petit,
              b.grand && styles.grand,
            ]
              .filter(Boolean)
              .join(" ")}
          >
            <span>{b.g}</span>
            {b.d !== undefined && <span className={styles.papierDroite}>{b.d}</span>}
          </div>
        ),
      )}
    </div>
  );
}
