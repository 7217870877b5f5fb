// Long lists drawn a slice at a time: the first items, then as many more each time the mark left
// after the last drawn one comes within a screen of the visible area. A board, a list or a day of
// thousands of items opens at once, and scrolling down shows the rest. Where the web view cannot
// watch the mark, everything is drawn.
import { useEffect, useState } from "react";

export const PAQUET = 50;
const AVANCE = "800px 0px";

// The area that scrolls the mark up and down: the nearest box that scrolls vertically, else the
// window. The lead is counted from its edges, since a box that scrolls hides what lies past them.
function racineDefilante(element: Element): Element | null {
  for (let e = element.parentElement; e; e = e.parentElement) {
    const { overflowY } = getComputedStyle(e);
    if ((overflowY === "auto" || overflowY === "scroll") && e.scrollHeight > e.clientHeight) return e;
  }
  return null;
}

export function useParPaquets(total: number, paquet = PAQUET): { nombre: number; repere: (element: Element | null) => void } {
  const [nombre, setNombre] = useState(paquet);
  const [repere, setRepere] = useState<Element | null>(null);
  const observable = typeof IntersectionObserver !== "undefined";
  useEffect(() => {
    if (!repere || !observable) return;
    const observateur = new IntersectionObserver(
      (entrees) => {
        if (entrees.some((e) => e.isIntersecting)) setNombre((n) => n + paquet);
      },
      { root: racineDefilante(repere), rootMargin: AVANCE },
    );
    observateur.observe(repere);
    return () => observateur.disconnect();
  }, [repere, observable, paquet, nombre]);
  return { nombre: observable ? Math.min(nombre, total) : total, repere: setRepere };
}
