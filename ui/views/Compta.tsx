// The finance page and the pieces its tabs share.
import { PageCompta } from "./compta/PageCompta";

export { PageCompta };
export default PageCompta;
export { useReglages, reglagesAvecDefauts, type ReglagesFinances } from "./compta/reglages";
export { ChiffreFixe, vsPeriode, Barres, DateTuile } from "./compta/affichage";
export { ONGLETS_COMPTA, actionPrincipale, entreesMenu, type IdOnglet } from "./compta/onglets";
