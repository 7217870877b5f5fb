// Calls to the hosted service's edge functions: the answer's value, or its error thrown as a text —
// the `erreur` field of the answer's body when it has one, else the transport's message.
import { base } from "./base";

async function erreurDuCorps(contexte: unknown): Promise<string | null> {
  if (!(contexte instanceof Response)) return null;
  try {
    const corps = (await contexte.clone().json()) as { erreur?: unknown };
    return typeof corps.erreur === "string" ? corps.erreur : null;
  } catch {
    return null;
  }
}

export async function appelFonction<T>(nom: string, corps: Record<string, unknown>): Promise<T> {
  const { data, error } = await base.functions.invoke(nom, { body: corps });
  if (error) throw new Error((await erreurDuCorps((error as { context?: unknown }).context)) ?? (error as Error).message);
  const erreur = (data as { erreur?: unknown } | null)?.erreur;
  if (typeof erreur === "string") throw new Error(erreur);
  return data as T;
}
