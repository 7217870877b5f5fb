// A list of on/off switches, one row each: an optional icon, a title with its detail, the switch.
import type { ReactNode } from "react";
import { Icone } from "./Icone";

export interface Interrupteur {
  cle: string;
  titre: string;
  detail?: ReactNode;
  icone?: string;
  allume: boolean;
}

export function ListeInterrupteurs({ elements, onBasculer }: { elements: Interrupteur[]; onBasculer: (cle: string) => void }) {
  return (
    <ul className="interrupteurs">
      {elements.map(({ cle, titre, detail, icone, allume }) => (
        <li key={cle}>
          <button
            type="button"
            role="switch"
            aria-checked={allume}
            aria-label={titre}
            className="interrupteur"
            onClick={() => onBasculer(cle)}
          >
            {icone && <Icone nom={icone} taille={18} />}
            <span className="interrupteur-textes">
              <strong>{titre}</strong>
              {detail && <span className="doux">{detail}</span>}
            </span>
            <span className={allume ? "interrupteur-curseur allume" : "interrupteur-curseur"} aria-hidden="true" />
          </button>
        </li>
      ))}
    </ul>
  );
}
