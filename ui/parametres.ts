// Build settings: the hosted project's address and publishable key, read from the environment when the
// interface is built, defaulting to the local stand-in.
export const ADRESSE_SERVICE: string = import.meta.env.VITE_ADRESSE_SERVICE || "http://127.0.0.1:54321";
export const CLE_SERVICE: string = import.meta.env.VITE_CLE_SERVICE || "sb_publishable_vestrio_local_dev";
// The public address of the terms and privacy pages; `?page=cgu` or `?page=confidentialite` is added.
export const ADRESSE_LEGALE: string = import.meta.env.VITE_ADRESSE_LEGALE || "https://brenmoor.fr/vestrio/legal";
