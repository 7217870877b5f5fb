// Build settings: the hosted project's address and publishable key, read from the environment when the
// interface is built, defaulting to the local stand-in.
export const ADRESSE_SERVICE: string = import.meta.env.VITE_ADRESSE_SERVICE || "http://127.0.0.1:54321";
export const CLE_SERVICE: string = import.meta.env.VITE_CLE_SERVICE || "sb_publishable_vestrio_local_dev";
// The public address of the terms and privacy pages; `?page=cgu` or `?page=confidentialite` is added.
export const ADRESSE_LEGALE: string = import.meta.env.VITE_ADRESSE_LEGALE || "https://brenmoor.fr/vestrio/legal";
// The tax administration's pages that the e-invoicing page points to: the official list of approved
// platforms, the move to e-invoicing, and the four-question test on what changes for a firm.
export const LIEN_PLATEFORMES_AGREEES: string =
  import.meta.env.VITE_LIEN_PLATEFORMES_AGREEES || "https://www.impots.gouv.fr/je-consulte-la-liste-des-plateformes-agreees";
export const LIEN_FACTURATION_ELECTRONIQUE: string =
  import.meta.env.VITE_LIEN_FACTURATION_ELECTRONIQUE || "https://www.impots.gouv.fr/professionnel/je-passe-la-facturation-electronique";
export const LIEN_TEST_FACTURATION: string =
  import.meta.env.VITE_LIEN_TEST_FACTURATION || "https://www.impots.gouv.fr/facturation-electronique-testez-vous";
// The official Python download page, opened when this computer lacks Python for the image tools.
export const LIEN_TELECHARGEMENT_PYTHON: string = import.meta.env.VITE_LIEN_TELECHARGEMENT_PYTHON || "https://www.python.org/downloads/";
