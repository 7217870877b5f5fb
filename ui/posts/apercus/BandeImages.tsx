// The images of a post one at a time, with arrows, a counter and position dots.
import { useState, type ReactNode } from "react";
import { ChevronLeft, ChevronRight } from "lucide-react";
import { Media } from "../../kit/Media";
import styles from "./Apercu.module.css";

export const POINTS_MAX = 10;

export type PlacePoints = "dedans" | "dessous" | "aucun";

interface ProprietesBande {
  images: readonly string[];
  ratio: string;
  vide: ReactNode;
  points: PlacePoints;
  /** Fills its screen instead of keeping its ratio. */
  plein?: boolean;
}

/** Up to ten dots, the current one marked (none marked beyond the tenth image). */
export function Points({ nombre, courant, className }: { nombre: number; courant: number; className?: string }) {
  return (
    <span className={`${styles.points} ${className ?? ""}`} aria-hidden="true">
      {Array.from({ length: Math.min(nombre, POINTS_MAX) }, (_, i) => (
        <i key={i} className={i === courant ? styles.pointCourant : undefined} data-point={i === courant ? "courant" : "autre"} />
      ))}
    </span>
  );
}

export function BandeImages({ images, ratio, vide, points, plein }: ProprietesBande) {
  const cle = images.join("\n");
  const [position, setPosition] = useState({ cle, i: 0 });
  const i = position.cle === cle ? position.i : 0;
  const aller = (j: number) => setPosition({ cle, i: j });
  const cadre = plein ? styles.bandePleine : styles.bande;
  if (!images.length) {
    return (
      <div className={`${cadre} ${styles.bandeVide}`} style={{ aspectRatio: ratio }}>
        {vide}
      </div>
    );
  }
  const plusieurs = images.length > 1;
  return (
    <div className={styles.bandeBloc}>
      <div className={cadre} style={{ aspectRatio: ratio }}>
        <Media src={images[i]} className={styles.image} />
        {plusieurs && (
          <span className={styles.compteur}>
            {i + 1}/{images.length}
          </span>
        )}
        {plusieurs && i > 0 && (
          <button
            type="button"
            className={`${styles.fleche} ${styles.flecheGauche}`}
            aria-label="Image précédente"
            onClick={() => aller(i - 1)}
          >
            <ChevronLeft size={16} />
          </button>
        )}
        {plusieurs && i < images.length - 1 && (
          <button
            type="button"
            className={`${styles.fleche} ${styles.flecheDroite}`}
            aria-label="Image suivante"
            onClick={() => aller(i + 1)}
          >
            <ChevronRight size={16} />
          </button>
        )}
        {plusieurs && points === "dedans" && <Points nombre={images.length} courant={i} className={styles.pointsDedans} />}
      </div>
      {plusieurs && points === "dessous" && <Points nombre={images.length} courant={i} />}
    </div>
  );
}
