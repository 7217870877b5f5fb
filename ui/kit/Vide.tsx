import type { ReactNode } from "react";
import { Icone } from "./Icone";

export function Vide({ icone, titre, texte, action }: { icone?: string; titre?: ReactNode; texte?: ReactNode; action?: ReactNode }) {
  return (
    <div className="vide">
      {icone && <Icone nom={icone} taille={22} />}
      {titre && <strong>{titre}</strong>}
      {texte && <p className="doux">{texte}</p>}
      {action}
    </div>
  );
}
