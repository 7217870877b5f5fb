// Sales documents and the finance helpers shared by the sales and finance pages.
export * from "./documents";
export * from "./finances";
export { ventilerTva, totalLigne, type GroupeTva, type LigneChiffree, type Ventilation } from "./totaux";
export { BadgeStatut, libelleStatut } from "./BadgeStatut";
export { preparerDocument, prochainNumero, type DocumentPrepare } from "./numerotation";
export {
  CATEGORIES_OPERATION,
  exigerFactureElectronique,
  nomFichierFacture,
  totauxFacturX,
  verifierFactureElectronique,
  type DocumentFacturX,
  type DocumentPrecedent,
  type EntrepriseFacturX,
  type TotauxFacturX,
  type Verification,
} from "./factureElectronique";
export { xmlCii } from "./cii";
export { chiffresSeuls, decouperAdresse, echapperXml, montantXml, prixXml, sirenDe } from "./textesXml";
