// The single-key shortcuts of the main screen (G then a letter, N, ?), as a pure decision per key.

export interface Raccourci {
  touche: string;
  nom: string;
  page: string;
  param?: string;
}

export const RACCOURCIS: Raccourci[] = [
  { touche: "d", nom: "Tableau de bord", page: "accueil" },
  { touche: "a", nom: "Agenda", page: "planning" },
  { touche: "t", nom: "Tâches", page: "taches" },
  { touche: "v", nom: "Ventes", page: "compta", param: "ventes" },
  { touche: "c", nom: "Clients", page: "contacts" },
  { touche: "f", nom: "Finances", page: "compta", param: "synthese" },
];

export const DELAI_SEQUENCE_MS = 1500;

export interface Touche {
  key: string;
  metaKey: boolean;
  ctrlKey: boolean;
  altKey: boolean;
  repeat: boolean;
  defaultPrevented: boolean;
  dansChamp: boolean;
}

export interface EtatRaccourcis {
  /** When G was pressed, or null. */
  g: number | null;
  aideOuverte: boolean;
  /** Any overlay on screen, the shortcut list included. */
  voileOuvert: boolean;
}

export type Decision =
  | { effet: "rien" }
  | { effet: "aide"; ouvrir: boolean }
  | { effet: "g"; quand: number }
  | { effet: "fin-sequence" }
  | { effet: "aller"; page: string; param?: string; empecher: true }
  | { effet: "bloque"; empecher: true }
  | { effet: "creer"; empecher: true };

export function deciderTouche(t: Touche, etat: EtatRaccourcis, maintenant: number, visible: (page: string) => boolean): Decision {
  if (t.metaKey || t.ctrlKey || t.altKey || t.defaultPrevented || t.repeat || t.dansChamp) return { effet: "rien" };
  if (t.key === "?") {
    if (etat.aideOuverte) return { effet: "aide", ouvrir: false };
    return etat.voileOuvert ? { effet: "rien" } : { effet: "aide", ouvrir: true };
  }
  if (etat.voileOuvert) return { effet: "rien" };
  const touche = t.key.toLowerCase();
  if (etat.g !== null && maintenant - etat.g < DELAI_SEQUENCE_MS) {
    const r = RACCOURCIS.find((x) => x.touche === touche);
    if (!r) return { effet: "fin-sequence" };
    return visible(r.page) ? { effet: "aller", page: r.page, param: r.param, empecher: true } : { effet: "bloque", empecher: true };
  }
  if (touche === "g") return { effet: "g", quand: maintenant };
  if (touche === "n") return { effet: "creer", empecher: true };
  return { effet: "rien" };
}

/**
 * Whether an overlay is on screen: a modal window, a drawer, the launcher, the search, the shortcut
 * list or an open menu (each one carries the dialog or menu role).
 */
export function voileAffiche(racine: ParentNode = document): boolean {
  return racine.querySelector('[role="dialog"], [role="menu"]') !== null;
}

/** True for a key typed into a field: an input, a text area, a selection list or an editable element. */
export function estChampSaisie(cible: EventTarget | null): boolean {
  if (!(cible instanceof HTMLElement)) return false;
  const balise = cible.tagName;
  return balise === "INPUT" || balise === "TEXTAREA" || balise === "SELECT" || cible.isContentEditable;
}

/** The modifier as shown to the user. */
export function touchePrincipale(plateforme: string = navigator.platform): string {
  return /mac/i.test(plateforme) ? "⌘" : "Ctrl";
}
