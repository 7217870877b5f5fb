import type { ReactNode } from "react";
import { nombreFr } from "./format";

export interface Option {
  id: string;
  nom: ReactNode;
  n?: number;
}

interface ProprietesChoix {
  valeur: string;
  options: Option[];
  onChange: (id: string) => void;
}

function Choix({ valeur, options, onChange, classe, avecNombres }: ProprietesChoix & { classe: string; avecNombres: boolean }) {
  return (
    <div className={classe} role="tablist">
      {options.map((o) => (
        <button
          key={o.id}
          type="button"
          role="tab"
          aria-selected={o.id === valeur}
          className={o.id === valeur ? "actif" : undefined}
          onClick={() => onChange(o.id)}
        >
          {o.nom}
          {avecNombres && o.n !== undefined && o.n > 0 && <span className="onglet-n">{nombreFr(o.n)}</span>}
        </button>
      ))}
    </div>
  );
}

export function Onglets(p: ProprietesChoix) {
  return <Choix {...p} classe="onglets" avecNombres />;
}

export function SegmentPeriode(p: ProprietesChoix) {
  return <Choix {...p} classe="segment" avecNombres={false} />;
}
