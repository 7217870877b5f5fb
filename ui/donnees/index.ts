// The data layer: the one road to the hosted service and to the native side.
export { base } from "./base";
export { cacheRequetes } from "./cache";
export { invalider, inserer, modifier, supprimer, noterJournal } from "./ecritures";
export { valeurDe, type ErreurService } from "./reponse";
export {
  cheminStockage,
  deposerFichier,
  FICHIER_TROP_LOURD,
  retirerFichier,
  telechargerFichier,
  urlSignee,
  useLienLocal,
  useUrlSignee,
} from "./stockage";
export { useDonnees } from "./useDonnees";
export { useLignes, useNombre, type OptionsLignes, type OptionsNombre } from "./useLignes";
export { commandesNatives } from "./commandesNatives";
export { appelFonction } from "./fonctions";
export { urlFichierLocal, nomFichier, texteErreur } from "./fichiers";
export {
  boitesMail,
  boitesChangees,
  useBoitesMail,
  useBoiteMail,
  chargerReception,
  receptionCommune,
  mailsNonLus,
  type MailRecu,
  type Reception,
} from "./boitesMail";
export {
  appelRpc,
  useDemandesAdhesion,
  demanderAdhesion,
  annulerDemande,
  accepterDemande,
  refuserDemande,
  retirerMembre,
  quitterEntreprise,
  type ReponseAdhesion,
} from "./adhesion";
export type * from "./typesNatifs";
export type * from "./lignes";
