// Rows and counts of a firm-scoped table, through the shared cache.
import { useMemo, useRef, useEffect } from "react";
import { base } from "./base";
import { LIMITE_LIGNES } from "./constantes";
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
  limite?: number;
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
  return requete.limit(options.limite ?? LIMITE_LIGNES);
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
    String(options.limite ?? LIMITE_LIGNES),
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
  const { cle: cleOption, ordre, desc, limite, colonnes } = options;
  const cle = useMemo(
    () => cleLignes(table, entrepriseId, options),
    // the filter function alone does not make a new key: callers put what it depends on into `cle`
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [table, entrepriseId, cleOption, ordre, desc, limite, colonnes],
  );
  const tables = useMemo(() => [table], [table]);
  const { valeur, charge, recharger, setValeur } = useDonnees<T[]>(
    cle,
    tables,
    entrepriseId,
    async () => {
      const { data, error } = await requeteLignes(table, entrepriseId as string, optionsRef.current);
      if (error) throw error;
      return (data ?? []) as T[];
    },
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
      const { count, error } = await requeteNombre(table, entrepriseId as string, optionsRef.current);
      if (error) throw error;
      return count ?? 0;
    },
    0,
  );
  return { nombre: valeur, charge, recharger };
}
