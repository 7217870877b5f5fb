import type { ReactNode } from "react";
import { BoutonFermer, Voile } from "./Voile";

export interface ProprietesModale {
  titre?: ReactNode;
  onFermer: () => void;
  children?: ReactNode;
  pied?: ReactNode;
  large?: boolean;
}

export function Modale({ titre, onFermer, children, pied, large }: ProprietesModale) {
  return (
    <Voile classe="voile" onFermer={onFermer}>
      <div className={large ? "modale large" : "modale"} role="dialog" aria-modal="true">
        <header className="modale-tete">
          <h2>{titre}</h2>
          <BoutonFermer onFermer={onFermer} />
        </header>
        <div className="modale-corps">{children}</div>
        {pied && <footer className="modale-pied">{pied}</footer>}
      </div>
    </Voile>
  );
}
