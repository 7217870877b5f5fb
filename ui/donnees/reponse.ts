// The hosted service answers { data, error }: one place turns that answer into its value or a
// thrown error whose message the user reads in French, the database's own English refusals included.
import { messageEnFrancais, refusDesDroits } from "./refusContraintes";

export interface ErreurService {
  message: string;
  details?: string | null;
  code?: string | null;
}

/** The refusal texts of the data layer, by kind; a page that words a refusal itself takes its text here. */
export const REFUS = {
  /** The service failed without a word. */
  sansMessage: "Le service a refusé la demande.",
  /** The row rules or the grants refused the member. */
  droits: "Tu n'as pas le droit de faire ça : demande à un admin de l'entreprise.",
  /** The same refusal on a firm's settings, which only its admins write. */
  reglages: "Seul un admin peut changer ces réglages.",
} as const;

/** How a refusal of the member's rights reads: in general, or on settings only admins write. */
export type RefusDesDroits = "droits" | "reglages";

/** The message the user reads for a failed answer of the service. */
export function messageDe(erreur: ErreurService, droits: RefusDesDroits = "droits"): string {
  if (refusDesDroits(erreur)) return REFUS[droits];
  return messageEnFrancais(erreur) || REFUS.sansMessage;
}

/**
 * The answer's data; throws the service's message in French (its error as the cause) when it failed,
 * a refusal of the member's rights worded as `droits` says.
 */
export function valeurDe<T>(reponse: { data: T; error: ErreurService | null }, droits: RefusDesDroits = "droits"): T {
  const { data, error } = reponse;
  if (error) throw new Error(messageDe(error, droits), { cause: error });
  return data;
}

/** The answer's data, or `repli` when the service failed: for the reads and marks whose failure stays silent. */
export function valeurOu<T, R>(reponse: { data: T; error: ErreurService | null }, repli: R): T | R {
  return reponse.error ? repli : reponse.data;
}

/** The service's own error behind an error `valeurDe` threw (its cause), when it is one. */
export function erreurService(e: unknown): ErreurService | undefined {
  const cause = e instanceof Error ? e.cause : undefined;
  return cause && typeof cause === "object" && "message" in cause ? (cause as ErreurService) : undefined;
}

/** Whether the service refused a row because its unique key is taken (Postgres code 23505). */
export function estDoublon(e: unknown): boolean {
  return erreurService(e)?.code === "23505";
}
