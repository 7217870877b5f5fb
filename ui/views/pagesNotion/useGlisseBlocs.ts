// Dragging a page's blocks by their handles: a press moved past a few pixels drags the block (Escape
// drops nothing), a press that does not move stays a click on the handle.
import { useRef, useState, type MouseEvent, type PointerEvent } from "react";
import type { Bloc } from "./blocs";
import { deplacerBloc, depotSous, type Depot } from "./glisser";

/** The pointer's travel, in pixels, past which a press on a handle drags its block instead of clicking. */
const SEUIL_GLISSE = 4;

export interface GlisseBlocs {
  /** The block being dragged and where it would drop now. */
  glisse: { id: string; depot: Depot | null } | null;
  /** To give each block's line, so the drop is found under the pointer. */
  ligne: (id: string) => (element: HTMLDivElement | null) => void;
  /** The handle's events: the press that may start a drag, and the click a drag swallows. */
  poignee: (id: string) => { onPointerDown: (e: PointerEvent<HTMLElement>) => void; onClickCapture: (e: MouseEvent<HTMLElement>) => void };
}

export function useGlisseBlocs(blocs: () => Bloc[], deplacer: (blocs: Bloc[]) => void): GlisseBlocs {
  const [glisse, setGlisse] = useState<GlisseBlocs["glisse"]>(null);
  const lignes = useRef(new Map<string, HTMLDivElement>());
  const clicApresGlisse = useRef(false);

  function commencer(id: string, e: PointerEvent<HTMLElement>) {
    if (e.button !== 0) return;
    const depart = { x: e.clientX, y: e.clientY };
    let actif = false;
    let depot: Depot | null = null;
    const boites = () =>
      blocs().flatMap((b) => {
        const r = lignes.current.get(b.id)?.getBoundingClientRect();
        return r ? [{ id: b.id, haut: r.top, bas: r.bottom }] : [];
      });
    const bouger = (ev: globalThis.PointerEvent) => {
      if (!actif && Math.hypot(ev.clientX - depart.x, ev.clientY - depart.y) < SEUIL_GLISSE) return;
      actif = true;
      ev.preventDefault();
      depot = depotSous(ev.clientY, boites());
      setGlisse({ id, depot });
    };
    const finir = (deposer: boolean) => {
      window.removeEventListener("pointermove", bouger);
      window.removeEventListener("pointerup", lacher);
      window.removeEventListener("pointercancel", abandonner);
      window.removeEventListener("keydown", echap, true);
      if (!actif) return;
      clicApresGlisse.current = true;
      setTimeout(() => {
        clicApresGlisse.current = false;
      }, 0);
      setGlisse(null);
      const avant = blocs();
      const apres = deposer && depot ? deplacerBloc(avant, id, depot) : avant;
      if (apres !== avant) deplacer(apres);
    };
    const lacher = () => finir(true);
    const abandonner = () => finir(false);
    const echap = (ev: globalThis.KeyboardEvent) => {
      if (ev.key !== "Escape" || !actif) return;
      ev.preventDefault();
      ev.stopPropagation();
      finir(false);
    };
    window.addEventListener("pointermove", bouger);
    window.addEventListener("pointerup", lacher);
    window.addEventListener("pointercancel", abandonner);
    window.addEventListener("keydown", echap, true);
  }

  return {
    glisse,
    ligne: (id) => (element) => {
      if (element) lignes.current.set(id, element);
      else lignes.current.delete(id);
    },
    poignee: (id) => ({
      onPointerDown: (e) => commencer(id, e),
      onClickCapture: (e) => {
        if (!clicApresGlisse.current) return;
        e.stopPropagation();
        e.preventDefault();
      },
    }),
  };
}
