// The data layer: the one road to the hosted service and to the native side.
export { base } from "./base";
export { cacheRequetes } from "./cache";
export { invalider, inserer, modifier, supprimer, noterJournal } from "./ecritures";
export { valeurDe, valeurOu, erreurService, estDoublon, messageDe, REFUS, type ErreurService, type RefusDesDroits } from "./reponse";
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
export { appelRpc, pageRpc } from "./rpc";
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
  useDemandesAdhesion,
  demanderAdhesion,
  annulerDemande,
  accepterDemande,
  refuserDemande,
  retirerMembre,
  quitterEntreprise,
  mesInvitations,
  accepterInvitation,
  refuserInvitation,
  type ReponseAdhesion,
  type InvitationRecue,
} from "./adhesion";
export type * from "./typesNatifs";
export type * from "./lignes";
