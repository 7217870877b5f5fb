// The "/" menu of a text block: when typing opens it, what the text after the "/" asks for, the types
// it offers, and the block list once a type is picked.
import { sansAccents } from "../../kit";
import { blocVide, changerType, estTexte, TYPES_BLOCS_PAGE, type Bloc, type TypeBloc } from "./blocs";
import type { Suite } from "./operations";

/** The open menu: the block it belongs to, where its "/" stands, the text typed after it, the chosen line. */
export interface MenuBarre {
  id: string;
  debut: number;
  requete: string;
  choix: number;
}

export const LONGUEUR_MAX_REQUETE = 24;
export const FERMETURE_APRES_SORTIE_MS = 150;

/**
 * Where the "/" just typed stands when it opens the menu, else null: one "/" inserted right before the
 * cursor, at the start of the block or after a space, in any block but code.
 */
export function ouvertureMenu(type: TypeBloc, avant: string, apres: string, curseur: number): number | null {
  if (type === "code" || apres.length !== avant.length + 1 || curseur < 1) return null;
  const debut = curseur - 1;
  if (apres[debut] !== "/" || apres.slice(0, debut) + apres.slice(curseur) !== avant) return null;
  return debut === 0 || apres[debut - 1] === " " ? debut : null;
}

/** The block types whose name or search words hold the query, accents and case ignored. */
export function typesFiltres(requete: string): typeof TYPES_BLOCS_PAGE {
  const q = sansAccents(requete);
  return TYPES_BLOCS_PAGE.filter((t) => sansAccents(t.nom).includes(q) || sansAccents(t.mots).includes(q));
}

/**
 * The query the menu now filters by, or null when the menu closes: the cursor back before the "/"
 * (or the "/" gone), a query past 24 characters, or a query ending with a space that matches nothing.
 */
export function requeteMenu(texte: string, debut: number, curseur: number): string | null {
  if (curseur <= debut || texte[debut] !== "/") return null;
  const requete = texte.slice(debut + 1, curseur);
  if (requete.length > LONGUEUR_MAX_REQUETE) return null;
  if (requete.endsWith(" ") && typesFiltres(requete).length === 0) return null;
  return requete;
}

/** The chosen line moved by `sens`, wrapping at both ends. */
export const choixDeplace = (choix: number, nombre: number, sens: 1 | -1): number => (nombre === 0 ? 0 : (choix + sens + nombre) % nombre);

const remplacer = (blocs: Bloc[], i: number, ...nouveaux: Bloc[]) => [...blocs.slice(0, i), ...nouveaux, ...blocs.slice(i + 1)];

/**
 * Block `i` made a block of `type`: a separator gets an empty text block after it when the next is
 * not a text block, a table or an image at the end of the page gets one too; the cursor stays in a
 * text block, else goes to the text block after it.
 */
export function transformer(blocs: Bloc[], i: number, type: TypeBloc): Suite {
  const bloc = changerType(blocs[i], type);
  if (estTexte(type)) return { blocs: remplacer(blocs, i, bloc), curseur: { id: bloc.id, position: 0 } };
  const suivant = blocs[i + 1];
  const ajout = type === "separateur" ? !suivant || !estTexte(suivant.type) : !suivant;
  if (!ajout)
    return { blocs: remplacer(blocs, i, bloc), curseur: suivant && estTexte(suivant.type) ? { id: suivant.id, position: 0 } : null };
  const vide = blocVide();
  return { blocs: remplacer(blocs, i, bloc, vide), curseur: { id: vide.id, position: 0 } };
}

/**
 * A type picked in the menu of block `i`: the "/" and its query leave the text; when text remains a
 * new block of that type follows (a separator, an image or a table with an empty text block after
 * it) and takes the cursor, else the block itself changes type.
 */
export function choisirType(blocs: Bloc[], i: number, menu: Pick<MenuBarre, "debut" | "requete">, type: TypeBloc): Suite {
  const bloc = blocs[i];
  const reste = bloc.texte.slice(0, menu.debut) + bloc.texte.slice(menu.debut + 1 + menu.requete.length);
  if (reste === "") return transformer(remplacer(blocs, i, { ...bloc, texte: "" }), i, type);
  const nouveau = changerType(blocVide(), type);
  const ajout = estTexte(type) ? [nouveau] : [nouveau, blocVide()];
  const cible = ajout[ajout.length - 1];
  return { blocs: remplacer(blocs, i, { ...bloc, texte: reste }, ...ajout), curseur: { id: cible.id, position: 0 } };
}
