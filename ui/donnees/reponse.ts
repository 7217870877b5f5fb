// The hosted service answers { data, error }: one place turns that answer into its value or a
// thrown error carrying the service's message.

export interface ErreurService {
  message: string;
  details?: string | null;
  code?: string | null;
}

export const REFUS_SANS_MESSAGE = "Le service a refusé la demande.";

/** The answer's data; throws the service's message (its error as the cause) when it failed. */
export function valeurDe<T>(reponse: { data: T; error: ErreurService | null }): T {
  const { data, error } = reponse;
  if (error) throw new Error(error.message || REFUS_SANS_MESSAGE, { cause: error });
  return data;
}
