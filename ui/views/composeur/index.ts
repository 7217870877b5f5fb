// The post composer and what other pages share with it: captions over networks, media addresses, a
// delivery filed as a post and the network chooser.
export { Composeur, type ProprietesComposeur } from "./Composeur";
export type { PontComposeur, Remplissage, Version } from "./etat";
export { assemblerLegende, decouperLegende } from "./legende";
export {
  estCheminLocal,
  estUrlDistante,
  imageLocale,
  imagesDeLivraison,
  telechargerImages,
  useImage,
  useImages,
  videosOrdonnees,
} from "./medias";
export { partagerLivraison } from "./partage";
export { Reseaux } from "./Reseaux";
export { Visionneuse } from "./Visionneuse";
