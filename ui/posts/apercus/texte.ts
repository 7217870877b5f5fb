// Text rules of the previews: the tags highlighted in a caption, and a caption shortened to a few
// lines behind a "more" button.

export interface Morceau {
  texte: string;
  tag: boolean;
}

const SIGNE_SUIVI = /([#@][\p{L}\p{N}_.]+)/u;
const DEBUT_DE_TAG = /^[#@][\p{L}\p{N}_]/u;

/** The text cut around every "#…" or "@…"; a piece is a tag when its sign is followed by a letter, a digit or "_". */
export function morceauxTags(texte: string): Morceau[] {
  return texte
    .split(SIGNE_SUIVI)
    .filter((m) => m !== "")
    .map((m) => ({ texte: m, tag: DEBUT_DE_TAG.test(m) }));
}

/** The kept beginning of a caption: its first lines, cut at a word end when longer than `caracteres`. */
export function debutLegende(legende: string, lignes: number, caracteres: number): string {
  const debut = legende.split("\n").slice(0, lignes).join("\n");
  if (debut.length <= caracteres) return debut;
  const coupe = debut.slice(0, caracteres);
  const blanc = /\s+\S*$/.exec(coupe);
  return blanc ? coupe.slice(0, blanc.index) : coupe;
}

/** Whether the kept beginning leaves something of the caption out. */
export function estRaccourcie(legende: string, debut: string): boolean {
  return debut.length < legende.trimEnd().length;
}

/** The X screen's text split at its 280th character (characters, not code units). */
export function partagerTexteX(texte: string, limite = 280): { dedans: string; audela: string } {
  const caracteres = [...texte];
  return { dedans: caracteres.slice(0, limite).join(""), audela: caracteres.slice(limite).join("") };
}

/** The handle as X shows it: letters, digits and "_" only. */
export function pseudoX(pseudo: string): string {
  return pseudo.replace(/[^\p{L}\p{N}_]/gu, "");
}
