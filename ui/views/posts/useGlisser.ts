// Dragging a post chip onto a calendar day: the drag starts once the pointer moved 6 px; a ghost
// with the title follows the pointer; the day under the pointer ([data-jour]) is the target.
import { useCallback, useEffect, useRef, useState, type PointerEvent as EvenementPointeur } from "react";
import type { Post } from "../../donnees/lignes";

const SEUIL_PX = 6;

export interface Fantome {
  titre: string;
  x: number;
  y: number;
}

interface Prise {
  post: Post;
  x: number;
  y: number;
  glisse: boolean;
}

function jourSous(x: number, y: number): string | null {
  const el = document.elementFromPoint?.(x, y);
  return el?.closest<HTMLElement>("[data-jour]")?.dataset.jour ?? null;
}

export function useGlisser(deposer: (post: Post, jour: string) => void) {
  const prise = useRef<Prise | null>(null);
  const vientDeGlisser = useRef(false);
  const [fantome, setFantome] = useState<Fantome | null>(null);
  const [cible, setCible] = useState<string | null>(null);
  const deposerRef = useRef(deposer);
  useEffect(() => {
    deposerRef.current = deposer;
  });

  useEffect(() => {
    const bouger = (e: PointerEvent) => {
      const p = prise.current;
      if (!p) return;
      if (!p.glisse && Math.hypot(e.clientX - p.x, e.clientY - p.y) < SEUIL_PX) return;
      p.glisse = true;
      setFantome({ titre: p.post.titre, x: e.clientX + 12, y: e.clientY + 10 });
      setCible(jourSous(e.clientX, e.clientY));
    };
    const lacher = (e: PointerEvent) => {
      const p = prise.current;
      prise.current = null;
      if (!p?.glisse) return;
      vientDeGlisser.current = true;
      setTimeout(() => {
        vientDeGlisser.current = false;
      }, 0);
      setFantome(null);
      setCible(null);
      const jour = jourSous(e.clientX, e.clientY);
      if (jour) deposerRef.current(p.post, jour);
    };
    window.addEventListener("pointermove", bouger);
    window.addEventListener("pointerup", lacher);
    return () => {
      window.removeEventListener("pointermove", bouger);
      window.removeEventListener("pointerup", lacher);
    };
  }, []);

  const saisir = useCallback((post: Post, e: EvenementPointeur) => {
    if (e.button !== 0) return;
    prise.current = { post, x: e.clientX, y: e.clientY, glisse: false };
  }, []);

  /** Whether a click comes right after a drag (and must not open the post). */
  const apresGlisser = useCallback(() => vientDeGlisser.current, []);

  return { saisir, fantome, cible, apresGlisser };
}
