// Short messages shown at the bottom of the window for 2.6 s each.
import { useEffect, useState } from "react";

const DUREE_TOAST_MS = 2600;

interface Toast {
  id: number;
  texte: string;
}

let afficher: ((texte: string) => void) | null = null;

/** Shows a message; does nothing before the `Toasts` container is mounted. */
export function toast(texte: string): void {
  afficher?.(texte);
}

export function Toasts() {
  const [liste, setListe] = useState<Toast[]>([]);
  useEffect(() => {
    const minuteurs = new Set<ReturnType<typeof setTimeout>>();
    afficher = (texte) => {
      const id = Date.now() + Math.random();
      setListe((avant) => [...avant, { id, texte }]);
      const minuteur = setTimeout(() => {
        minuteurs.delete(minuteur);
        setListe((avant) => avant.filter((t) => t.id !== id));
      }, DUREE_TOAST_MS);
      minuteurs.add(minuteur);
    };
    return () => {
      afficher = null;
      for (const m of minuteurs) clearTimeout(m);
    };
  }, []);
  return (
    <div className="toasts" role="status" aria-live="polite">
      {liste.map((t) => (
        <div key={t.id} className="toast">
          {t.texte}
        </div>
      ))}
    </div>
  );
}
