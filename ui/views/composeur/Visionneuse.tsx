// One medium over the whole window; Escape or a click closes it.
import { useEffect } from "react";
import { Media } from "../../kit";
import styles from "./composeur.module.css";

export function Visionneuse({ src, onFermer }: { src: string; onFermer: () => void }) {
  useEffect(() => {
    const surTouche = (e: KeyboardEvent) => {
      if (e.key === "Escape") onFermer();
    };
    window.addEventListener("keydown", surTouche);
    return () => window.removeEventListener("keydown", surTouche);
  }, [onFermer]);
  return (
    <div className={styles.visionneuse} role="dialog" aria-label="Image en grand" onClick={onFermer}>
      <Media src={src} lecture className={styles.visionneuseMedia} />
    </div>
  );
}
