// The statistics page's reads: database functions cached by their arguments and refreshed when one
// of their tables changes.
import { appelRpc, useDonnees } from "../../donnees";
import { useContexte } from "../../kit/contexte";

const AUCUNE: never[] = [];

/**
 * A database function's rows, cached under its name and arguments; an error is written to the
 * console with the function's name and gives an empty list.
 */
export function useRpc<T>(fonction: string, args: Record<string, unknown> | null, tables: string[]) {
  const { entreprise } = useContexte();
  const cle = `rpc:${fonction}:${JSON.stringify(args)}`;
  const { valeur, charge } = useDonnees<T[]>(
    cle,
    tables,
    args ? entreprise?.id : null,
    async () => {
      try {
        const r = await appelRpc<T[] | null>(fonction, args ?? {});
        return Array.isArray(r) ? r : [];
      } catch (e) {
        console.error(fonction, e);
        return [];
      }
    },
    AUCUNE as T[],
  );
  return { donnees: valeur, charge };
}
