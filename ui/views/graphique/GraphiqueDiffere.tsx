// The chart card with its chart library loaded on first display, for a page whose first screen shows
// one chart among other figures: the rest is drawn at once, the chart when its code has come, in the
// same shimmering box as a chart waiting for its figures.
import { lazy, Suspense } from "react";
import type { ProprietesGraphique } from "./Carte";
import styles from "./graphique.module.css";

const Graphique = lazy(() => import("./Carte").then((m) => ({ default: m.Graphique })));

export function GraphiqueDiffere(props: ProprietesGraphique & { hauteur: number }) {
  const attente = <div className={`${styles.graphiqueVide} ${styles.scintille}`} style={{ height: props.hauteur }} aria-busy="true" />;
  return (
    <Suspense fallback={attente}>
      <Graphique {...props} />
    </Suspense>
  );
}
