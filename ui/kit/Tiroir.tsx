import type { ReactNode } from "react";
import { BoutonFermer, Voile } from "./Voile";

export interface ProprietesTiroir {
  titre?: ReactNode;
  onFermer: () => void;
  children?: ReactNode;
  actions?: ReactNode;
}

export function Tiroir({ titre, onFermer, children, actions }: ProprietesTiroir) {
  return (
    <Voile classe="voile voile-tiroir" onFermer={onFermer}>
      <aside className="tiroir" role="dialog" aria-modal="true">
        <header className="tiroir-tete">
          <h2>{titre}</h2>
          <div className="tiroir-actions">{actions}</div>
          <BoutonFermer onFermer={onFermer} />
        </header>
        <div className="tiroir-corps">{children}</div>
      </aside>
    </Voile>
  );
}
