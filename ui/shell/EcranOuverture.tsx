// The opening animation, shown while the root waits its first 2600 ms. Its styles are global
// (kit/ouverture.css) because index.html draws the same markup, without ouverture-animee, before
// any script has run; this copy replaces it on the first render and plays from that frame.
import { SymboleAppli } from "./symbole";

export function EcranOuverture() {
  return (
    <div className="ecran-ouverture ouverture-animee" data-testid="ecran-ouverture">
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
