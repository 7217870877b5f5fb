// Closing a menu or panel: a mouse press outside its zones, and Escape.
import { useEffect, useRef, type RefObject } from "react";

export interface OptionsFermeture {
  /** Presses inside these elements keep it open (the panel, and the button that opens it). */
  zones: RefObject<HTMLElement | null>[];
  /** Escape closes it too (true unless told). */
  echap?: boolean;
  /** Listens before everything else; its Escape then reaches no other listener (a menu over a dialog). */
  prioritaire?: boolean;
  /** Runs after an Escape closed it (to give the focus back to its button). */
  apresEchap?: () => void;
}

export function useFermeture(
  ouvert: boolean,
  fermer: () => void,
  { zones, echap = true, prioritaire = false, apresEchap }: OptionsFermeture,
): void {
  const courant = useRef({ fermer, zones, apresEchap });
  useEffect(() => {
    courant.current = { fermer, zones, apresEchap };
  });
  useEffect(() => {
    if (!ouvert) return;
    const surPression = (e: MouseEvent) => {
      const cible = e.target as Node;
      if (courant.current.zones.some((z) => z.current?.contains(cible))) return;
      courant.current.fermer();
    };
    const surTouche = (e: KeyboardEvent) => {
      if (e.key !== "Escape") return;
      if (prioritaire) {
        e.stopImmediatePropagation();
        e.stopPropagation();
      }
      courant.current.fermer();
      courant.current.apresEchap?.();
    };
    document.addEventListener("mousedown", surPression, prioritaire);
    if (echap) window.addEventListener("keydown", surTouche, prioritaire);
    return () => {
      document.removeEventListener("mousedown", surPression, prioritaire);
      window.removeEventListener("keydown", surTouche, prioritaire);
    };
  }, [ouvert, echap, prioritaire]);
}
