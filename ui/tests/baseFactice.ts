// A stand-in for the hosted client in page tests: every read of a table answers its fixture rows
// (or waits for a promise), database functions answer through a given function, and writes are
// recorded.
export interface Ecriture {
  table: string;
  operation: "upsert" | "insert" | "update" | "delete";
  valeurs?: unknown;
  options?: unknown;
}

export type Reponse = { data: unknown; error: { message: string } | null };

export function creerBaseFactice() {
  const tables: Record<string, unknown[] | Promise<unknown[]>> = {};
  const ecritures: Ecriture[] = [];
  const appels: { fonction: string; args: unknown }[] = [];
  let repondreRpc: (fonction: string, args: unknown) => Reponse = () => ({ data: null, error: { message: "fonction inconnue" } });

  function requete(table: string) {
    let reponse: () => Promise<Reponse> = async () => ({ data: await (tables[table] ?? []), error: null });
    const q: Record<string, unknown> = {};
    for (const m of ["select", "eq", "neq", "gt", "gte", "lt", "lte", "order", "range", "limit", "in", "is", "not", "or"]) {
      q[m] = () => q;
    }
    for (const operation of ["upsert", "insert", "update", "delete"] as const) {
      q[operation] = (valeurs?: unknown, options?: unknown) => {
        ecritures.push({ table, operation, valeurs, options });
        reponse = async () => ({ data: null, error: null });
        return q;
      };
    }
    q.then = (ok: (r: Reponse) => unknown, ko: (e: unknown) => unknown) => reponse().then(ok, ko);
    return q;
  }

  const canal = { on: () => canal, subscribe: () => canal };
  return {
    tables,
    ecritures,
    appels,
    repondre(f: (fonction: string, args: unknown) => Reponse) {
      repondreRpc = f;
    },
    base: {
      from: requete,
      rpc: async (fonction: string, args: unknown) => {
        appels.push({ fonction, args });
        return repondreRpc(fonction, args);
      },
      channel: () => canal,
      removeChannel: async () => "ok",
      auth: { onAuthStateChange: () => ({ data: { subscription: { unsubscribe() {} } } }) },
    },
  };
}
