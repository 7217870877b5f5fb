// The flat drawing of each app, in the accent colour at three strengths, optionally on a tinted tile.
import type { ReactElement } from "react";
import styles from "./TuileAppli.module.css";

const F = 1;
const M = 0.7;
const L = 0.42;

type Forme = ReactElement;
const r = (x: number, y: number, w: number, h: number, o: number, rx = 3) => <rect x={x} y={y} width={w} height={h} rx={rx} opacity={o} />;
const c = (cx: number, cy: number, rayon: number, o: number) => <circle cx={cx} cy={cy} r={rayon} opacity={o} />;
const d = (chemin: string, o: number) => <path d={chemin} opacity={o} />;

const DESSINS: Record<string, Forme[]> = {
  accueil: [r(6, 6, 16, 16, F), r(26, 6, 16, 10, M), r(26, 20, 16, 22, L), r(6, 26, 16, 16, M)],
  agenda: [r(6, 10, 36, 32, L, 5), r(6, 10, 36, 9, F, 5), r(12, 25, 7, 6, M, 2), r(22, 25, 7, 6, F, 2), r(12, 34, 7, 5, M, 2)],
  taches: [r(6, 8, 36, 9, L), r(6, 20, 36, 9, M), r(6, 32, 24, 9, F)],
  ventes: [d("M10 16h28l-3 26H13z", M), d("M17 16a7 7 0 0 1 14 0", F), r(19, 24, 10, 4, F, 2)],
  clients: [c(18, 17, 7, F), d("M6 40a12 12 0 0 1 24 0z", M), c(33, 19, 5, L), d("M28 40a9 9 0 0 1 16 0z", L)],
  mails: [r(6, 11, 36, 26, L, 4), d("M6 14l18 13 18-13v-3H6z", F)],
  chat: [r(6, 8, 28, 20, F, 6), d("M12 28v8l8-8z", F), r(18, 22, 24, 16, L, 6)],
  pages: [r(10, 6, 28, 36, L, 4), r(15, 13, 18, 3, F, 1.5), r(15, 20, 14, 3, M, 1.5), r(15, 27, 16, 3, M, 1.5)],
  reseaux: [r(6, 6, 36, 36, L, 9), c(24, 24, 8, F), c(35, 13, 3, M)],
  finances: [r(8, 28, 7, 14, M, 2), r(20, 18, 7, 24, F, 2), r(32, 8, 7, 34, L, 2)],
  documents: [d("M6 14a4 4 0 0 1 4-4h10l4 5h14a4 4 0 0 1 4 4v19a4 4 0 0 1-4 4H10a4 4 0 0 1-4-4z", M), r(6, 19, 36, 4, F, 0)],
  caisse: [r(8, 20, 32, 20, M, 4), r(12, 8, 24, 10, L, 3), r(14, 26, 20, 4, F, 2)],
  affaires: [d("M6 26l10-10 8 6 8-8 10 10-18 14z", M), c(24, 22, 4, F)],
  fidelite: [d("M24 41L9 26a9 9 0 0 1 15-11 9 9 0 0 1 15 11z", F), c(34, 12, 4, L)],
  recues: [r(6, 18, 36, 22, M, 4), d("M6 18l8-10h20l8 10H32a8 8 0 0 1-16 0z", L), r(20, 10, 8, 10, F, 2)],
  achats: [d("M6 10h6l5 20h20l4-14H14", L), r(15, 18, 24, 10, M, 2), c(19, 37, 4, F), c(34, 37, 4, F)],
  temps: [c(24, 26, 16, L), r(22, 14, 4, 13, F, 2), r(22, 24, 11, 4, M, 2), r(19, 4, 10, 5, F, 2)],
  frais: [r(6, 12, 36, 28, M, 5), r(28, 20, 14, 12, F, 4), r(8, 8, 26, 6, L, 3)],
  signatures: [r(8, 6, 28, 36, L, 4), d("M12 32c6-10 8 4 12-2s6 2 12-2", F), r(14, 13, 16, 3, M, 1.5)],
  equipe: [c(24, 16, 8, F), d("M10 42a14 14 0 0 1 28 0z", M)],
  connexions: [r(6, 18, 20, 12, M, 6), r(22, 18, 20, 12, L, 6), r(16, 22, 16, 4, F, 2)],
  reglages: [c(24, 24, 15, L), c(24, 24, 7, F), r(22, 4, 4, 8, M, 2), r(22, 36, 4, 8, M, 2)],
};

export function TuileAppli({ appli, taille = 64, tuile = true }: { appli: { id: string }; taille?: number; tuile?: boolean }) {
  const cote = tuile ? 0.56 * taille : taille;
  const dessin = (
    <svg viewBox="0 0 48 48" width={cote} height={cote} fill="var(--accent)" aria-hidden="true">
      {(DESSINS[appli.id] ?? DESSINS.accueil).map((forme, i) => (
        <g key={i}>{forme}</g>
      ))}
    </svg>
  );
  if (!tuile) return dessin;
  return (
    <span
      className={styles.tuileAppli}
      data-appli={appli.id}
      style={{
        width: taille,
        height: taille,
        borderRadius: 0.24 * taille,
        background: "color-mix(in srgb, var(--accent) 9%, var(--surface))",
      }}
    >
      {dessin}
    </span>
  );
}
