// The interface kit: every page builds itself from these.
export { Avatar, initiales } from "./Avatar";
export { Bouton } from "./Bouton";
export { Badge, Carte, Cellule, LigneStats, Page, type ItemStat, type Ton } from "./cadres";
export { Champ } from "./Champ";
export { confirmer } from "./confirmer";
export {
  ContexteApp,
  CONTEXTE_VIDE,
  useContexte,
  useIntention,
  useNomMembre,
  type Contexte,
  type Entreprise,
  type Intention,
  type Membre,
  type Profil,
} from "./contexte";
export { Icone, ICONES, type NomIcone } from "./Icone";
export { ListeInterrupteurs, type Interrupteur } from "./ListeInterrupteurs";
export { LogoMaison, LOGO_CLIENT } from "./logos";
export { Media, estVideo } from "./Media";
export { MenuActions } from "./MenuActions";
export { useFermeture, type OptionsFermeture } from "./useFermeture";
export { Modale } from "./Modale";
export { Onglets, SegmentPeriode } from "./Onglets";
export { RESEAUX_SOCIAUX } from "./reseaux";
export { Retenu } from "./Retenu";
export { Squelette } from "./Squelette";
export { Tableau, type ActionTableau } from "./tableau/Tableau";
export type { Colonne, FiltreTableau } from "./tableau/logique";
export { Tiroir } from "./Tiroir";
export { TuileAppli } from "./TuileAppli";
export { toast, Toasts } from "./toast";
export { agirAvecToast, useAction, type Action, type Reussite } from "./useAction";
export { useEvenementNatif } from "./useEvenementNatif";
export { useJourCourant } from "./useJourCourant";
export { PAQUET, useParPaquets } from "./useParPaquets";
export { useVue } from "./useVue";
export { Vide } from "./Vide";
export * from "./format";
export {
  dateCourteParis,
  decalerJourIso,
  decalerMoisIso,
  ecartJoursIso,
  heureParis,
  instantParis,
  jourDeSemaineIso,
  jourParis,
  jourParmi,
  lundiIso,
  minutesParis,
  moisParis,
  nomMoisParis,
  texteJourIso,
  texteParis,
} from "./paris";
export { classeComposee, majuscule, retirerAccents, sansAccents, sansBlancs } from "./texte";
export * from "./theme";
