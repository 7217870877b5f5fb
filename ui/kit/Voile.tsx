// The backdrop shared by dialogs and drawers: Escape and a press on the backdrop itself close them.
import { useEffect, useRef, type ReactNode } from "react";

export function useEchap(action: () => void, actif = true): void {
  const ref = useRef(action);
  useEffect(() => {
    ref.current = action;
  });
  useEffect(() => {
    if (!actif) return;
    const surTouche = (e: KeyboardEvent) => {
      if (e.key === "Escape") ref.current();
    };
    window.addEventListener("keydown", surTouche);
    return () => window.removeEventListener("keydown", surTouche);
  }, [actif]);
}

export function Voile({ classe, onFermer, children }: { classe: string; onFermer: () => void; children: ReactNode }) {
  useEchap(onFermer);
  return (
    <div
      className={classe}
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) onFermer();
      }}
    >
      {children}
    </div>
  );
}

export function BoutonFermer({ onFermer }: { onFermer: () => void }) {
  return (
    <button type="button" className="bouton discret fermer" aria-label="Fermer" title="Fermer" onClick={onFermer}>
      ×
    </button>
  );
}
