/** What a page gives to preview a post on one network. */
export interface DonneesApercu {
  /** The firm's name. */
  nom: string;
  /** The firm's handle on that network, without its leading at sign. */
  pseudo: string;
  images: readonly string[];
  texte: string;
  /** Shows the story screen (Instagram and Facebook). */
  story?: boolean;
  /** A short time label. */
  quand: string;
}
