export { ApercuTelephone } from "./ApercuTelephone";
export type { DonneesApercu } from "./donnees";
export { Glyphe, GLYPHES, type NomGlyphe } from "./Glyphe";
export { IconeReseau } from "./IconeReseau";
export { morceauxTags, debutLegende } from "./texte";
