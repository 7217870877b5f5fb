// The opening animation, shown while the root waits its first 2600 ms.
import { SymboleAppli } from "./identite";

export function EcranOuverture() {
  return (
    <div className="ecran-ouverture" data-testid="ecran-ouverture">
      <div className="ouverture-halo" />
      <div className="ouverture-centre">
        <SymboleAppli taille={96} classe="ouverture-symbole" />
        <div className="ouverture-textes">
          <span className="ouverture-nom">vestrio</span>
          <span className="ouverture-by">by Brenmoor</span>
        </div>
      </div>
      <div className="ouverture-ligne" />
    </div>
  );
}
