// What an edge function receives. A function lives in `hosted/fonctions/<name>/index.ts` (or
// `hosted/fonctions/<name>.ts`) and default-exports one handler:
//
//   export default async function (requete: Request, contexte: ContexteFonction): Promise<Response>
//
// It is called in-process for every method on `/functions/v1/<name>` and below, with the request as
// the client sent it. By default the caller must present a valid key and a valid JWT (as the hosted
// service's verify_jwt does); a module that exports `export const verifierJwt = false` is public (no
// key, no token needed, e.g. a page opened from a link) and then gets `appelant` null unless a
// valid token was sent anyway.
import type { Identite } from "../http/identite.ts";

export interface BaseFonction {
  /** One statement; the rows it returns. */
  requete<T = Record<string, unknown>>(sql: string, params?: unknown[]): Promise<T[]>;
  /** Several statements in one transaction. */
  transaction<T>(corps: (requete: BaseFonction["requete"]) => Promise<T>): Promise<T>;
}

export interface ContexteFonction {
  /** The verified caller: role `anon`, `authenticated` (with `claims.sub`) or `service_role`. */
  appelant: Identite | null;
  /** The database as `service_role`: row rules do not apply. */
  base: BaseFonction;
  /** The database as the caller: row rules apply (as `anon` when there is no caller). */
  baseAppelant: BaseFonction;
  /** Address of the service, e.g. `http://127.0.0.1:54321`. */
  url: string;
  cleAnon: string;
  cleService: string;
  /** Environment variable of the service's process. */
  env(nom: string): string | undefined;
}

export type GestionnaireFonction = (requete: Request, contexte: ContexteFonction) => Promise<Response> | Response;
