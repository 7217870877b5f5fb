// Text comparison that ignores accents and case, for every search and sort of the interface.

/** Lower case without accents: decomposed, combining marks (U+0300 to U+036F) dropped. */
export function sansAccents(texte: string): string {
  return texte
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .toLowerCase();
}

/** The name a style module gives to a class made of a prefix and a word: ("ton", "vert") gives "tonVert". */
export function classeComposee(prefixe: string, mot: string): string {
  return prefixe + mot.charAt(0).toUpperCase() + mot.slice(1);
}
