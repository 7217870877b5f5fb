// The one table of the native side's commands: each name with the arguments it reads and the answer
// it gives. `commandesNatives` is typed from it and nothing else uses it.
import type {
  CompteBranche,
  Compte,
  DossierMail,
  Envoi,
  Livraison,
  LotTri,
  MailComplet,
  MailResume,
  Marque,
  MiseAJour,
  OptionsEnregistrer,
  OptionsMessage,
  OptionsNotification,
  OptionsOuvrir,
  Reglage,
  SauvegardeLocale,
  SauvegardeTerminee,
  SkillResume,
  StatutMoteur,
  StatutOutils,
} from "./typesNatifs";

type Rien = Record<string, never>;

/** Commands called with one JSON object of named arguments. */
export interface CommandesJson {
  skills: { args: { marque: string }; reponse: SkillResume[] };
  lancer: { args: { marque: string; message: string; session: string | null }; reponse: string };
  marques: { args: Rien; reponse: Marque[] };
  dossier: { args: { marque: string | null }; reponse: string };
  arreter: { args: { run: string }; reponse: null };
  mail_lire: { args: { entreprise: string; dossier: string; uid: number }; reponse: MailComplet | null };
  skill_lire: { args: { marque: string; nom: string }; reponse: string };
  livraisons: { args: { marque: string }; reponse: Livraison[] };
  mail_liste: {
    args: { entreprise: string; dossier: string; page: number; recherche: string | null };
    reponse: [number, MailResume[]];
  };
  mail_piece: { args: { entreprise: string; dossier: string; uid: number; index: number }; reponse: string };
  maintenant: { args: Rien; reponse: number };
  claude_code: { args: { code: string }; reponse: null };
  mail_compte: { args: { entreprise: string }; reponse: Compte | null };
  skill_ecrire: { args: { marque: string; nom: string; contenu: string }; reponse: null };
  lire_fichier: { args: { chemin: string }; reponse: string };
  lire_morceau: { args: { chemin: string; debut: number; taille: number }; reponse: string };
  mail_comptes: { args: { entreprise: string }; reponse: CompteBranche[] };
  mail_marquer: { args: { entreprise: string; dossier: string; uid: number; lu: boolean }; reponse: null };
  mail_envoyer: { args: { entreprise: string; envoi: Envoi }; reponse: null };
  mail_tri_lot: {
    args: { entreprise: string; dossier: string; depuisUid: number | null; depuisDate: string | null; max: number };
    reponse: LotTri;
  };
  claude_statut: { args: Rien; reponse: StatutMoteur };
  mail_brancher: { args: { entreprise: string; reglage: Reglage }; reponse: null };
  mail_dossiers: { args: { entreprise: string }; reponse: DossierMail[] };
  skill_importer: { args: { marque: string; chemin: string }; reponse: string };
  ajouter_images: { args: { marque: string; chemins: string[] }; reponse: string[] };
  ecrire_fichier: { args: { chemin: string; base64: string }; reponse: null };
  mail_corbeille: { args: { entreprise: string; dossier: string; uid: number; corbeille: string }; reponse: null };
  journal_erreur: { args: { texte: string }; reponse: null };
  preparer_marque: { args: { marque: string; nom: string; description: string }; reponse: null };
  images_recentes: { args: { marque: string; depuis: number }; reponse: string[] };
  verifier_outils: { args: Rien; reponse: StatutOutils };
  mail_debrancher: { args: { entreprise: string }; reponse: null };
  claude_connexion: { args: Rien; reponse: null };
  claude_installer: { args: Rien; reponse: null };
  installer_outils: { args: Rien; reponse: null };
  sauvegarde_texte: { args: { id: string; nom: string; contenu: string }; reponse: string };
  sauvegarde_ouvrir: { args: { slug: string; nom: string; chemin: string | null }; reponse: string };
  sauvegarde_fermer: { args: { id: string }; reponse: SauvegardeTerminee };
  sauvegarde_ranger: { args: { slug: string; prefixe: string; garder: number }; reponse: number };
  claude_deconnexion: { args: Rien; reponse: null };
  sauvegarde_dossier: { args: { slug: string }; reponse: string };
  sauvegarde_annuler: { args: { id: string }; reponse: null };
  sauvegardes_locales: { args: { slug: string }; reponse: SauvegardeLocale[] };

  "plugin:dialog|message": { args: OptionsMessage; reponse: boolean };
  "plugin:dialog|save": { args: OptionsEnregistrer; reponse: string | null };
  "plugin:dialog|open": { args: OptionsOuvrir; reponse: string | string[] | null };
  "plugin:opener|open_path": { args: { path: string }; reponse: null };
  "plugin:opener|open_url": { args: { url: string }; reponse: null };
  "plugin:app|version": { args: Rien; reponse: string };
  "plugin:notification|notify": { args: { options: OptionsNotification }; reponse: null };
  "plugin:notification|is_permission_granted": { args: Rien; reponse: boolean | null };
  "plugin:notification|request_permission": { args: Rien; reponse: string };
  "plugin:updater|check": { args: Rien; reponse: MiseAJour | null };
  "plugin:updater|download_and_install": { args: { rid: number }; reponse: null };
  "plugin:process|restart": { args: Rien; reponse: null };
}

/** The two commands that take the file's bytes as the request body and their values as headers. */
export interface CommandesOctets {
  ecrire_upload: { entetes: { marque: string; nom: string }; reponse: string };
  sauvegarde_ajouter: { entetes: { id: string; nom: string; compresser: string }; reponse: string };
}

export type NomCommandeJson = keyof CommandesJson;
export type NomCommandeOctets = keyof CommandesOctets;
