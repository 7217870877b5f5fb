// The full-window frame of the account card.
import type { ReactNode } from "react";
import { Bouton } from "../kit";
import { LogoAppli } from "./identite";
import { ouvrirPageLegale } from "./pageLegale";

export function CadreCompte({ children, onRevoir }: { children: ReactNode; onRevoir: () => void }) {
  return (
    <div className="cadre-compte">
      <div className="cadre-halo" />
      <div className="cadre-centre">
        <LogoAppli hauteur={34} />
        {children}
      </div>
      <footer className="cadre-pied">
        <Bouton variante="discret" onClick={onRevoir}>Revoir la présentation</Bouton>
        <Bouton variante="discret" onClick={() => void ouvrirPageLegale("cgu")}>Conditions d'utilisation</Bouton>
        <Bouton variante="discret" onClick={() => void ouvrirPageLegale("confidentialite")}>Confidentialité</Bouton>
      </footer>
    </div>
  );
}
