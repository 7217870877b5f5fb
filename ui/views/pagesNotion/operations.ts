// The editing steps of a page's block list, each giving the new list and where the cursor goes.
import { blocDepuisTexte, blocVide, estListe, estTexte, type Bloc, type TypeBloc } from "./blocs";

export interface Suite {
  blocs: Bloc[];
  /** The block and offset the cursor goes to; "titre" for the page title; null to stay. */
  curseur: { id: string; position: number } | "titre" | null;
}

const remplacer = (blocs: Bloc[], i: number, ...nouveaux: Bloc[]) => [...blocs.slice(0, i), ...nouveaux, ...blocs.slice(i + 1)];

/** Enter in a text block at `position`. */
export function entree(blocs: Bloc[], i: number, position: number): Suite {
  const bloc = blocs[i];
  if (estListe(bloc.type) && bloc.texte === "") {
    return { blocs: remplacer(blocs, i, { id: bloc.id, type: "texte", texte: "" }), curseur: { id: bloc.id, position: 0 } };
  }
  const type: TypeBloc = estListe(bloc.type) ? bloc.type : "texte";
  if (position === 0 && bloc.texte !== "") {
    const avant = { ...blocVide(type), ...(type === "case" ? { fait: false } : {}) };
    return { blocs: remplacer(blocs, i, avant, bloc), curseur: { id: bloc.id, position: 0 } };
  }
  const suite = { ...blocVide(type), texte: bloc.texte.slice(position), ...(type === "case" ? { fait: false } : {}) };
  return { blocs: remplacer(blocs, i, { ...bloc, texte: bloc.texte.slice(0, position) }, suite), curseur: { id: suite.id, position: 0 } };
}

/** The nearest text block from `i` in direction `sens`, or -1. */
function texteVoisin(blocs: Bloc[], i: number, sens: 1 | -1): number {
  for (let j = i + sens; j >= 0 && j < blocs.length; j += sens) if (estTexte(blocs[j].type)) return j;
  return -1;
}

/** Backspace at the start of a text block with nothing selected. */
export function retourArriere(blocs: Bloc[], i: number): Suite {
  const bloc = blocs[i];
  if (bloc.type !== "texte")
    return { blocs: remplacer(blocs, i, { id: bloc.id, type: "texte", texte: bloc.texte }), curseur: { id: bloc.id, position: 0 } };
  const precedent = blocs[i - 1];
  if (precedent?.type === "separateur") return { blocs: remplacer(blocs, i - 1), curseur: { id: bloc.id, position: 0 } };
  const j = texteVoisin(blocs, i, -1);
  if (bloc.texte === "") {
    if (blocs.length === 1) return { blocs, curseur: "titre" };
    const reste = remplacer(blocs, i);
    return { blocs: reste, curseur: j >= 0 ? { id: blocs[j].id, position: blocs[j].texte.length } : "titre" };
  }
  if (!precedent || !estTexte(precedent.type)) return { blocs, curseur: null };
  const joint = { ...precedent, texte: precedent.texte + bloc.texte };
  return { blocs: remplacer(remplacer(blocs, i), i - 1, joint), curseur: { id: precedent.id, position: precedent.texte.length } };
}

/** Delete at the end of a text block: the next text block joins it. */
export function supprimerAvant(blocs: Bloc[], i: number): Suite {
  const bloc = blocs[i];
  const suivant = blocs[i + 1];
  if (!suivant || !estTexte(suivant.type)) return { blocs, curseur: null };
  return {
    blocs: remplacer(remplacer(blocs, i + 1), i, { ...bloc, texte: bloc.texte + suivant.texte }),
    curseur: { id: bloc.id, position: bloc.texte.length },
  };
}

/** Several pasted lines: the first joins the text before the cursor, the others follow as blocks. */
export function coller(blocs: Bloc[], i: number, debut: number, fin: number, texte: string): Suite | null {
  const lignes = texte
    .replace(/\r/g, "")
    .split("\n")
    .filter((l) => l.trim() !== "");
  if (lignes.length < 2) return null;
  const bloc = blocs[i];
  const avant = bloc.texte.slice(0, debut);
  const apres = bloc.texte.slice(fin);
  const [premiere, ...autres] = lignes.map(blocDepuisTexte);
  const tete: Bloc = bloc.type === "texte" && avant === "" ? { ...premiere, id: bloc.id } : { ...bloc, texte: avant + premiere.texte };
  const suivants = [...autres];
  const dernier = suivants[suivants.length - 1];
  let curseur: Suite["curseur"];
  if (dernier && estTexte(dernier.type)) {
    curseur = { id: dernier.id, position: dernier.texte.length };
    suivants[suivants.length - 1] = { ...dernier, texte: dernier.texte + apres };
  } else {
    const reste = { ...blocVide(), texte: apres };
    suivants.push(reste);
    curseur = { id: reste.id, position: 0 };
  }
  return { blocs: remplacer(blocs, i, tete, ...suivants), curseur };
}

/** A new block after `i`; a separator, an image or a table gets an empty text block after it. */
export function insererApres(blocs: Bloc[], i: number, nouveau: Bloc): Suite {
  const avecSuite = !estTexte(nouveau.type) && (nouveau.type !== "separateur" || !blocs[i + 1] || !estTexte(blocs[i + 1].type));
  const ajout = avecSuite ? [nouveau, blocVide()] : [nouveau];
  const suite = [...blocs.slice(0, i + 1), ...ajout, ...blocs.slice(i + 1)];
  const cible = estTexte(nouveau.type) ? nouveau : (ajout[1] ?? nouveau);
  return { blocs: suite, curseur: { id: cible.id, position: 0 } };
}

/** Whether the cursor stands on the first (`sens` -1) or the last (`sens` 1) line of the text. */
export const surLigneExtreme = (texte: string, position: number, sens: 1 | -1): boolean =>
  !(sens < 0 ? texte.slice(0, position) : texte.slice(position)).includes("\n");

/**
 * Where the up (`sens` -1) or down (`sens` 1) arrow leaving block `i` goes: the end of the text block
 * above (the title above the first), the start of the text block below (nowhere below the last).
 */
export function flecheHorsDuBloc(blocs: Bloc[], i: number, sens: 1 | -1): Suite["curseur"] {
  const j = texteVoisin(blocs, i, sens);
  if (j < 0) return sens < 0 ? "titre" : null;
  return { id: blocs[j].id, position: sens < 0 ? blocs[j].texte.length : 0 };
}
