// Records that the native commands take and answer, members in the order the native side writes them.

export interface SkillResume {
  nom: string;
  description: string;
}
export interface Marque {
  id: string;
  nom: string;
  description: string;
  couleur: string;
}
export interface Livraison {
  nom: string;
  chemin: string;
  date: number;
  images: string[];
  videos: string[];
  legende: string | null;
}
export interface StatutMoteur {
  installe: boolean;
  connecte: boolean;
  compte: string | null;
  methode: string | null;
}
export interface StatutOutils {
  python: string | null;
  images: boolean;
}

export interface Compte {
  email: string;
  nom: string;
  utilisateur: string;
  imap_hote: string;
  imap_port: number;
  smtp_hote: string;
  smtp_port: number;
}
/** A mailbox to connect: without `utilisateur`, the login name is the address. */
export interface Reglage extends Omit<Compte, "utilisateur"> {
  utilisateur?: string | null;
  mot_de_passe: string;
}
export interface CompteBranche {
  cle: string;
  compte: Compte;
}
export type RoleDossier = "inbox" | "sent" | "drafts" | "trash" | "junk" | "archive" | "autre";
export interface DossierMail {
  nom: string;
  role: RoleDossier;
}
export interface MailResume {
  uid: number;
  de_nom: string;
  de: string;
  a: string;
  objet: string;
  date: string;
  lu: boolean;
  taille: number;
}
export interface InfoPiece {
  index: number;
  nom: string;
  type_mime: string;
  taille: number;
}
export interface MailComplet {
  uid: number;
  de_nom: string;
  de: string;
  a: string[];
  cc: string[];
  objet: string;
  date: string;
  texte: string;
  html: string | null;
  pieces: InfoPiece[];
  message_id: string;
  references: string;
}
export interface PieceJointe {
  nom: string;
  type_mime: string;
  base64: string;
}
export interface Envoi {
  a: string[];
  cc: string[];
  objet: string;
  texte: string;
  pieces: PieceJointe[];
  repond_a?: string | null;
  references?: string | null;
  dossier_envoyes?: string | null;
}
export interface PieceTri {
  index: number;
  nom: string;
  type_mime: string;
  taille: number;
  base64: string | null;
}
export interface MailTri {
  uid: number;
  message_id: string;
  de_nom: string;
  de: string;
  objet: string;
  date: string;
  texte: string;
  json_ld: string[];
  calendriers: string[];
  pieces: PieceTri[];
  trop_gros: boolean;
}
/** A sorting batch; `illisibles` are the messages it could not parse, each with the reason. */
export interface LotTri {
  uid_validity: number;
  uid_suivant: number;
  mails: MailTri[];
  illisibles: { uid: number; erreur: string }[];
  reste: number;
}

export interface SauvegardeLocale {
  nom: string;
  chemin: string;
  taille: number;
  date: number;
}
export interface SauvegardeTerminee {
  chemin: string;
  nom: string;
  taille: number;
}

/** Payload of `claude-evt`, `claude-err` and `claude-fin`. */
export interface LigneMoteur {
  run: string;
  ligne: string;
}

export interface FiltreFichiers {
  name: string;
  extensions: string[];
}
export type BoutonsDialogue = "Ok" | "OkCancel" | "YesNo" | { ok: string; cancel: string };
export interface OptionsMessage {
  message: string;
  title?: string;
  kind?: "info" | "warning" | "error";
  buttons?: BoutonsDialogue;
}
export interface OptionsEnregistrer {
  title?: string;
  defaultPath?: string;
  filters?: FiltreFichiers[];
}
export interface OptionsOuvrir {
  title?: string;
  multiple?: boolean;
  directory?: boolean;
  defaultPath?: string;
  filters?: FiltreFichiers[];
}
export interface OptionsNotification {
  title: string;
  body?: string;
}
/** An update the shell's updater found: `rid` names it for the download. */
export interface MiseAJour {
  rid: number;
  version: string;
  body?: string | null;
}
