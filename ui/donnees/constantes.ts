// Timings and bounds of the data layer.
export const FRAICHEUR_MS = 2500;
export const TAILLE_CACHE = 400;
export const ANTIREBOND_DIRECT_MS = 400;
export const ANTIREBOND_EVENEMENT_MS = 60;
export const VALIDITE_LIEN_S = 3600;
export const REUTILISATION_LIEN_MS = 3_000_000;
export const EVENEMENT_TABLE = "brenmoor-table";
export const SEAU = "ostrel";
