// The first chart a window draws pays for the chart code's first run in one long task. This draws one
// small chart of each kind where nobody sees it, so that the cost falls in an idle moment after start
// and not on the first page that shows figures.
import { createRoot } from "react-dom/client";
import { FIN_ANIMATION_MS, Graphique, type TypeGraphique } from "./Carte";
import type { Periode } from "./periodes";

const PERIODE: Periode = { id: "7j", debut: "2026-01-05", fin: "2026-01-11" };
const POINTS = [3, 5, 2, 6, 4, 7, 5].map((y, i) => ({ x: `2026-01-${String(5 + i).padStart(2, "0")}`, y }));
const TYPES: TypeGraphique[] = ["barres", "aire"];

/** Draws the charts off screen, then removes them once their first animation is over. */
export function prechaufferGraphiques(): Promise<void> {
  const hote = document.createElement("div");
  hote.setAttribute("aria-hidden", "true");
  hote.style.cssText = "position: fixed; left: -10000px; top: 0; width: 480px; visibility: hidden; pointer-events: none;";
  document.body.append(hote);
  const racine = createRoot(hote);
  racine.render(
    TYPES.map((type) => (
      <Graphique
        key={type}
        type={type}
        series={[{ id: "a", nom: "A", points: POINTS }]}
        precedente={[{ id: "a", nom: "A", points: POINTS }]}
        periode={PERIODE}
        hauteur={160}
      />
    )),
  );
  return new Promise((fini) =>
    setTimeout(() => {
      racine.unmount();
      hote.remove();
      fini();
    }, FIN_ANIMATION_MS + 100),
  );
}
