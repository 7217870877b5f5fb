// Where a drop-down menu opens, from its button's box and the window's size.

export type Separateur = "-";

export interface ItemMenu {
  nom: string;
  icone?: string;
  action?: () => unknown;
  danger?: boolean;
  actif?: boolean;
  desactive?: boolean;
  aide?: string;
}

export type EntreeMenu = ItemMenu | Separateur;

/** Drops missing items and keeps separators only between items, never two in a row. */
export function nettoyerItems(items: (EntreeMenu | null | false | undefined)[]): EntreeMenu[] {
  const sortie: EntreeMenu[] = [];
  for (const item of items) {
    if (!item) continue;
    if (item === "-") {
      if (sortie.length > 0 && sortie[sortie.length - 1] !== "-") sortie.push(item);
    } else {
      sortie.push(item);
    }
  }
  while (sortie[sortie.length - 1] === "-") sortie.pop();
  return sortie;
}

export function hauteurEstimee(items: EntreeMenu[]): number {
  const separateurs = items.filter((i) => i === "-").length;
  return 10 + 34 * (items.length - separateurs) + 9 * separateurs;
}

export interface Boite {
  top: number;
  bottom: number;
  left: number;
  right: number;
}

export interface Position {
  top?: number;
  bottom?: number;
  left?: number;
  right?: number;
  /** Set when the menu fits neither below nor above its button: it then scrolls within it. */
  maxHeight?: number;
}

const ECART = 6;
const MARGE = 8;

export function positionMenu(bouton: Boite, hauteur: number, fenetre: { largeur: number; hauteur: number }): Position {
  const position: Position = {};
  const placeDessous = fenetre.hauteur - MARGE - (bouton.bottom + ECART);
  const placeDessus = bouton.top - ECART - MARGE;
  const versLeHaut = hauteur > placeDessous && (hauteur <= placeDessus || placeDessus > placeDessous);
  if (versLeHaut) position.bottom = fenetre.hauteur - bouton.top + ECART;
  else position.top = bouton.bottom + ECART;
  if (hauteur > Math.max(placeDessous, placeDessus)) position.maxHeight = Math.max(placeDessous, placeDessus);
  const centre = (bouton.left + bouton.right) / 2;
  if (centre < fenetre.largeur / 2) position.left = Math.max(MARGE, bouton.left);
  else position.right = Math.max(MARGE, fenetre.largeur - bouton.right);
  return position;
}
