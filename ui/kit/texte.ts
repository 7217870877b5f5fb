// Text comparison that ignores accents and case, for every search and sort of the interface.

/** The text without its accents, case kept: decomposed, combining marks dropped ("Éric Noël" gives "Eric Noel"). */
export function retirerAccents(texte: string): string {
  return texte.normalize("NFD").replace(/\p{M}/gu, "");
}

/** Lower case without accents, the form every search and sort compares. */
export function sansAccents(texte: string): string {
  return retirerAccents(texte).toLowerCase();
}

/** The text without any white space: "FR76 3000 6000" gives "FR7630006000". */
export function sansBlancs(texte: string): string {
  return texte.replace(/\s+/g, "");
}

/** The text with its first letter in capitals: "mars 2026" gives "Mars 2026". */
export function majuscule(texte: string): string {
  return texte.charAt(0).toUpperCase() + texte.slice(1);
}

/** The name a style module gives to a class made of a prefix and a word: ("ton", "vert") gives "tonVert". */
export function classeComposee(prefixe: string, mot: string): string {
  return prefixe + majuscule(mot);
}
