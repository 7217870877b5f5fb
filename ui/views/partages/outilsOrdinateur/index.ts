// The panels that prepare this computer for the creation engine, shown by the creation and settings pages.
export { ConnexionMoteur, CONNEXION_RATEE } from "./ConnexionMoteur";
export { OutilsImages } from "./OutilsImages";
