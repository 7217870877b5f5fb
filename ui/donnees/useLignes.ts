// Rows and counts of a firm-scoped table, through the shared cache.
import { useMemo, useRef, useEffect } from "react";
import { base } from "./base";
import { lireToutes, TAILLE_PAGE } from "./pages";
import { valeurDe } from "./reponse";
import { useDonnees } from "./useDonnees";

// The request builder as the hosted client gives it; a filter receives it and returns it with more
// conditions.
// eslint-disable-next-line @typescript-eslint/no-explicit-any
export type Requete = any;
export type Filtre = (requete: Requete) => Requete;

export interface OptionsLignes {
  colonnes?: string;
  filtre?: Filtre;
  ordre?: string;
  desc?: boolean;
  /** At most this many rows; without it every row, page after page. */
  limite?: number;
  /** A column unique per row, to order pages beyond the first: "id" unless told, null when the table has none. */
  unique?: string | null;
  cle?: string;
}

export interface OptionsNombre {
  filtre?: Filtre;
  cle?: string;
}

export function requeteLignes(table: string, entrepriseId: string, options: OptionsLignes = {}): Requete {
  let requete: Requete = base
    .from(table)
    .select(options.colonnes ?? "*")
    .eq("entreprise_id", entrepriseId);
  if (options.filtre) requete = options.filtre(requete);
  if (options.ordre) requete = requete.order(options.ordre, { ascending: !options.desc });
  return options.limite === undefined ? requete : requete.limit(options.limite);
}

/**
 * The rows of `requeteLignes`: one request when they fit in a page, else every page again in an
 * order that never ties, so that pages neither overlap nor skip a row.
 */
export async function lireLignes<T>(table: string, entrepriseId: string, options: OptionsLignes = {}): Promise<T[]> {
  const maximum = options.limite ?? Infinity;
  const premiere = valeurDe(await requeteLignes(table, entrepriseId, options).range(0, Math.min(maximum, TAILLE_PAGE) - 1)) as T[];
  if (premiere.length < TAILLE_PAGE || maximum <= TAILLE_PAGE) return premiere;
  const unique = options.unique === undefined ? "id" : options.unique;
  return lireToutes<T>(
    (depuis, jusqua) => {
      let requete = requeteLignes(table, entrepriseId, options);
      if (unique && unique !== options.ordre) requete = requete.order(unique, { ascending: true });
      return requete.range(depuis, jusqua);
    },
    TAILLE_PAGE,
    maximum,
  );
}

export function requeteNombre(table: string, entrepriseId: string, options: OptionsNombre = {}): Requete {
  const requete: Requete = base.from(table).select("*", { count: "exact", head: true }).eq("entreprise_id", entrepriseId);
  return options.filtre ? options.filtre(requete) : requete;
}

/** The request's method and address as the client would send them, or undefined when unreadable. */
function adresseRequete(requete: Requete): string | undefined {
  const methode: unknown = requete?.method;
  const url: unknown = requete?.url;
  if (typeof methode !== "string" || !(url instanceof URL)) return undefined;
  return `${methode} ${url.toString()}`;
}

function texteFiltre(filtre?: Filtre): string {
  return filtre ? String(filtre) : "";
}

export function cleLignes(table: string, entrepriseId: string | null | undefined, options: OptionsLignes = {}): string {
  if (!entrepriseId) return `${table}|-`;
  try {
    const adresse = adresseRequete(requeteLignes(table, entrepriseId, options));
    if (adresse) return adresse;
  } catch {
    // a filter that cannot run on a request being built falls back to the descriptive key
  }
  return [
    table,
    entrepriseId,
    options.cle ?? "",
    options.ordre ?? "",
    String(!!options.desc),
    String(options.limite ?? ""),
    options.colonnes ?? "*",
    texteFiltre(options.filtre),
  ].join("|");
}

export function cleNombre(table: string, entrepriseId: string | null | undefined, options: OptionsNombre = {}): string {
  if (!entrepriseId) return `#${table}|-`;
  try {
    const adresse = adresseRequete(requeteNombre(table, entrepriseId, options));
    if (adresse) return `#${adresse}`;
  } catch {
    // same fallback as for rows
  }
  return `#${[table, entrepriseId, options.cle ?? "", texteFiltre(options.filtre)].join("|")}`;
}

function useDerniere<T>(valeur: T) {
  const ref = useRef(valeur);
  useEffect(() => {
    ref.current = valeur;
  });
  return ref;
}

const AUCUNE_LIGNE: never[] = [];

export function useLignes<T = Record<string, unknown>>(
  table: string,
  entrepriseId: string | null | undefined,
  options: OptionsLignes = {},
) {
  const optionsRef = useDerniere(options);
  const { cle: cleOption, ordre, desc, limite, colonnes, unique } = options;
  const cle = useMemo(
    () => cleLignes(table, entrepriseId, options),
    // the filter function alone does not make a new key: callers put what it depends on into `cle`
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [table, entrepriseId, cleOption, ordre, desc, limite, colonnes, unique],
  );
  const tables = useMemo(() => [table], [table]);
  const { valeur, charge, recharger, setValeur } = useDonnees<T[]>(
    cle,
    tables,
    entrepriseId,
    () => lireLignes<T>(table, entrepriseId as string, optionsRef.current),
    AUCUNE_LIGNE as T[],
  );
  return { lignes: valeur, charge, recharger, setLignes: setValeur };
}

export function useNombre(table: string, entrepriseId: string | null | undefined, options: OptionsNombre = {}) {
  const optionsRef = useDerniere(options);
  const cle = useMemo(
    () => cleNombre(table, entrepriseId, options),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [table, entrepriseId, options.cle],
  );
  const tables = useMemo(() => [table], [table]);
  const { valeur, charge, recharger } = useDonnees<number>(
    cle,
    tables,
    entrepriseId,
    async () => {
      const reponse = await requeteNombre(table, entrepriseId as string, optionsRef.current);
      valeurDe(reponse);
      return reponse.count ?? 0;
    },
    0,
  );
  return { nombre: valeur, charge, recharger };
}
