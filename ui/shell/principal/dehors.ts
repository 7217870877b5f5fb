// Closing a menu or panel on a press outside it, or on Escape.
import { useEffect, useRef, type RefObject } from "react";

export function useFermetureDehors(zone: RefObject<HTMLElement | null>, fermer: () => void, ouvert: boolean, avecEchap = false): void {
  const ref = useRef(fermer);
  useEffect(() => {
    ref.current = fermer;
  });
  useEffect(() => {
    if (!ouvert) return;
    const surAppui = (e: MouseEvent) => {
      if (zone.current && !zone.current.contains(e.target as Node)) ref.current();
    };
    const surTouche = (e: KeyboardEvent) => {
      if (avecEchap && e.key === "Escape") ref.current();
    };
    document.addEventListener("mousedown", surAppui);
    window.addEventListener("keydown", surTouche);
    return () => {
      document.removeEventListener("mousedown", surAppui);
      window.removeEventListener("keydown", surTouche);
    };
  }, [zone, ouvert, avecEchap]);
}
