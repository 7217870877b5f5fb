// Calls to the hosted service's database functions: every `.rpc(` of the interface goes through here.
import type { SupabaseClient } from "@supabase/supabase-js";
import { base } from "./base";
import { valeurDe } from "./reponse";

/** Calls a database function (through `client`, the interface's own by default) and returns its data; throws
 * the service's message on failure. */
export async function appelRpc<T = unknown>(
  fonction: string,
  args: Record<string, unknown> = {},
  client: SupabaseClient = base,
): Promise<T> {
  return valeurDe(await client.rpc(fonction, args)) as T;
}

/**
 * One page (rows `depuis` to `jusqua`) of a database function that returns rows, for reads longer
 * than one answer; `ordre`, a column unique per row, keeps pages from overlapping.
 */
export function pageRpc(fonction: string, args: Record<string, unknown> = {}, ordre?: string) {
  return (depuis: number, jusqua: number) => {
    const appel = base.rpc(fonction, args);
    return (ordre ? appel.order(ordre) : appel).range(depuis, jusqua);
  };
}
