// Charts and periods shared by every page that shows figures over time.

export { Graphique, type ProprietesGraphique, type TypeGraphique } from "./graphique/Carte";
export { ChoixPeriode } from "./graphique/ChoixPeriode";
export { Chiffre, Chiffres, classeChiffre, classeVariation } from "./graphique/Chiffre";
export { usePeriode } from "./graphique/usePeriode";
export { formatChiffre, variation, etiquetteAxe, type FormatChiffre, type Variation } from "./graphique/chiffres";
export { couleurSerie, ordrePalette, PALETTE_GRAPHIQUE } from "./graphique/couleurs";
export type { Point, Serie } from "./graphique/seaux";
export {
  PERIODES,
  PERIODES_FINANCES,
  PERIODES_GRAPHIQUE,
  construirePeriode,
  joursPeriode,
  libellePeriode,
  periodeDepuis,
  periodeEnregistree,
  periodePrecedente,
  plageDates,
  regroupementAuto,
  type IdPeriode,
  type Periode,
  type PeriodeStockee,
  type Regroupement,
} from "./graphique/periodes";
