// The database words its own refusals (its constraints, value checks, row rules and grants) in
// English: each becomes a French sentence for the user. The service's own messages, already French,
// pass unchanged.
import type { ErreurService } from "./reponse";

/** The database's own wording of a refusal, whatever the table or column it names. */
const TEXTE_DE_LA_BASE =
  /violates (check|not-null|unique|foreign key|exclusion) constraint|^null value in column|^duplicate key value|^value too long|^invalid input syntax|out of range|^date\/time field value|^invalid input value/i;

const PHRASES: Record<string, string> = {
  "23502": "Un champ obligatoire est vide : remplis-le puis réessaie.",
  "23503": "Cet élément renvoie à un autre qui n'existe pas ou plus.",
  "23505": "Cet élément existe déjà.",
  "23514": "Une valeur n'est pas acceptée : vérifie ce que tu as saisi puis réessaie.",
  "23P01": "Cet élément en chevauche un autre.",
  "22001": "Un texte est trop long : raccourcis-le puis réessaie.",
  "22003": "Un nombre est trop grand.",
  "22007": "Une date n'est pas lisible.",
  "22008": "Une date n'est pas lisible.",
  "22P02": "Une valeur n'est pas lisible : vérifie ce que tu as saisi puis réessaie.",
};
const ENCORE_UTILISE = "Cet élément est encore utilisé ailleurs : il ne peut pas être supprimé.";
const REFUS_GENERAL = "Le service a refusé cette valeur : vérifie ce que tu as saisi puis réessaie.";

/**
 * Whether the database refused the member's rights in its own words (code 42501: a row rule, a
 * missing grant). Its messages start in lower case, as against the service's French refusals that
 * carry the same code.
 */
export function refusDesDroits(erreur: ErreurService): boolean {
  return erreur.code === "42501" && /^[a-z]/.test(erreur.message ?? "");
}

/** The message to show for a refusal of the service: French whatever the database wrote. */
export function messageEnFrancais(erreur: ErreurService): string {
  const message = erreur.message ?? "";
  if (!TEXTE_DE_LA_BASE.test(message)) return message;
  if (erreur.code === "23503" && /^update or delete on/i.test(message)) return ENCORE_UTILISE;
  return PHRASES[erreur.code ?? ""] ?? REFUS_GENERAL;
}
