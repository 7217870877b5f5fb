// Rows of a firm-scoped table read whole: the figures, lists and exports of the finance pages are
// computed from every row, so the read pages through the service to the end instead of stopping
// at a row limit.
import { useMemo } from "react";
import { base } from "../donnees/base";
import { useDonnees } from "../donnees/useDonnees";
import { lireToutes, type Page } from "../donnees/pages";

export { lireToutes, TAILLE_PAGE } from "../donnees/pages";

export interface OptionsEntieres {
  ordre?: string;
  desc?: boolean;
  /** A column unique per row, so that pages never overlap or skip rows; "id" unless told, null when the table has none. */
  unique?: string | null;
}

export function requetePage(table: string, entrepriseId: string, options: OptionsEntieres): Page {
  return (depuis, jusqua) => {
    let requete = base.from(table).select("*").eq("entreprise_id", entrepriseId);
    if (options.ordre) requete = requete.order(options.ordre, { ascending: !options.desc });
    const unique = options.unique === undefined ? "id" : options.unique;
    if (unique && unique !== options.ordre) requete = requete.order(unique, { ascending: true });
    return requete.range(depuis, jusqua);
  };
}

const AUCUNE: never[] = [];

export function useLignesEntieres<T = Record<string, unknown>>(
  table: string,
  entrepriseId: string | null | undefined,
  options: OptionsEntieres = {},
) {
  const { ordre, desc, unique } = options;
  const cle = `entieres|${table}|${entrepriseId ?? "-"}|${ordre ?? ""}|${String(!!desc)}|${String(unique)}`;
  const tables = useMemo(() => [table], [table]);
  const { valeur, charge, recharger } = useDonnees<T[]>(
    cle,
    tables,
    entrepriseId,
    () => lireToutes<T>(requetePage(table, entrepriseId as string, { ordre, desc, unique })),
    AUCUNE as T[],
  );
  return { lignes: valeur, charge, recharger };
}
