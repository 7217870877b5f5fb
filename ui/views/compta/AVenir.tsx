// The forms of the finance page whose screens are not in this version yet: they open and close
// like the others and say so.
import type { ReactNode } from "react";
import { Bouton } from "../../kit/Bouton";
import { Modale } from "../../kit/Modale";
import { Vide } from "../../kit/Vide";

export function FormulaireAVenir({ titre, onFermer, children }: { titre: string; onFermer: () => void; children?: ReactNode }) {
  return (
    <Modale titre={titre} onFermer={onFermer} pied={<Bouton onClick={onFermer}>Fermer</Bouton>}>
      {children}
      <Vide icone="compta" titre="Bientôt ici" texte="Cet écran arrive dans une prochaine version." />
    </Modale>
  );
}
