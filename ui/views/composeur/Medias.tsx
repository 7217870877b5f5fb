// The post's media as numbered tiles: added from the file dialog, reordered by dragging a tile,
// removed with its cross, enlarged by a click. The first one is the cover.
import { useRef, useState, type PointerEvent } from "react";
import { Icone, Media } from "../../kit";
import { useImages } from "./medias";
import styles from "./composeur.module.css";

const SEUIL_GLISSER_PX = 6;

/** `liste` with the item at `de` moved to `vers`. */
export function deplacer<T>(liste: readonly T[], de: number, vers: number): T[] {
  const copie = [...liste];
  const [pris] = copie.splice(de, 1);
  copie.splice(vers, 0, pris);
  return copie;
}

interface Proprietes {
  medias: string[];
  version?: string | number;
  onChange: (medias: string[]) => void;
  onAjouter: () => void;
  onAgrandir: (src: string) => void;
}

export function Medias({ medias, version, onChange, onAjouter, onAgrandir }: Proprietes) {
  const adresses = useImages(medias, version);
  const glisse = useRef<{ index: number; x: number; y: number; actif: boolean } | null>(null);
  const [survole, setSurvole] = useState<number | null>(null);

  if (medias.length === 0) {
    return (
      <button type="button" className={styles.depot} onClick={onAjouter}>
        <Icone nom="image" taille={22} />
        <strong>Glisse tes images ici</strong>
        <span>ou clique pour les choisir sur l'ordinateur</span>
      </button>
    );
  }

  const indexSous = (e: PointerEvent) => {
    const sous = document.elementFromPoint(e.clientX, e.clientY)?.closest("[data-tuile]");
    return sous ? Number(sous.getAttribute("data-tuile")) : null;
  };
  const appui = (i: number) => (e: PointerEvent<HTMLDivElement>) => {
    if (e.button !== 0) return;
    glisse.current = { index: i, x: e.clientX, y: e.clientY, actif: false };
  };
  const mouvement = (e: PointerEvent<HTMLDivElement>) => {
    const g = glisse.current;
    if (!g) return;
    if (!g.actif && Math.hypot(e.clientX - g.x, e.clientY - g.y) < SEUIL_GLISSER_PX) return;
    g.actif = true;
    setSurvole(indexSous(e));
  };
  const relache = (i: number) => (e: PointerEvent<HTMLDivElement>) => {
    const g = glisse.current;
    glisse.current = null;
    setSurvole(null);
    if (!g) return;
    if (!g.actif) {
      if (adresses[i]) onAgrandir(adresses[i]);
      return;
    }
    const cible = indexSous(e);
    if (cible !== null && cible !== g.index) onChange(deplacer(medias, g.index, cible));
  };

  return (
    <div className={styles.tuiles} onPointerMove={mouvement} onPointerLeave={() => setSurvole(null)}>
      {medias.map((m, i) => (
        <div
          key={`${m}-${i}`}
          data-tuile={i}
          className={survole === i ? `${styles.tuile} ${styles.tuileCible}` : styles.tuile}
          onPointerDown={appui(i)}
          onPointerUp={relache(i)}
          title={i === 0 ? "Couverture" : undefined}
        >
          {adresses[i] && <Media src={adresses[i]} className={styles.tuileMedia} draggable={false} />}
          <span className={styles.tuileNumero}>{i + 1}</span>
          <button
            type="button"
            className={styles.tuileRetirer}
            aria-label="Retirer"
            onPointerDown={(e) => e.stopPropagation()}
            onPointerUp={(e) => e.stopPropagation()}
            onClick={() => onChange(medias.filter((_, j) => j !== i))}
          >
            <Icone nom="fermer" taille={12} />
          </button>
        </div>
      ))}
      <button type="button" className={`${styles.tuile} ${styles.tuileAjouter}`} onClick={onAjouter}>
        <Icone nom="plus" taille={18} />
        Ajouter
      </button>
    </div>
  );
}
