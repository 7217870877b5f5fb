// A list read through the service a page at a time: one page of rows with the exact count of the
// list, the count of each filter chip by a counted request, and every row of the list, page after
// page, when an export or a whole selection asks for them. Filters, search and order run in the
// service, so a list of any size reads what it shows.
import { useMemo } from "react";
import { base } from "./base";
import { lireToutes, TAILLE_PAGE } from "./pages";
import { valeurDe } from "./reponse";
import { useDonnees } from "./useDonnees";
import type { Filtre, Requete } from "./useLignes";

type Ligne = Record<string, unknown>;

export interface SourceTableau<L> {
  /** The table or view read, scoped to the firm by its `entreprise_id`. */
  table: string;
  entrepriseId: string | null | undefined;
  colonnes?: string;
  /** The conditions every row of the list meets (the page's current view). */
  filtre?: Filtre;
  /** The column holding each row's searched text, without accents and in lower case. */
  recherche?: string;
  /** The tables whose changes make the list stale: the table itself unless told. */
  tables?: string[];
  /** The column rows with equal sort keys keep their order by (ascending), before the unique column. */
  departage?: string;
  /** A column unique per row, the last key of every order so that pages never overlap: "id" unless told. */
  unique?: string;
  /** The row the list shows, made from the row read. */
  convertir?: (ligne: Ligne) => L;
}

export interface ChoixSource {
  /** The chosen chip's conditions. */
  filtre?: Filtre;
  /** The searched text, already without accents and in lower case; empty for none. */
  texte: string;
  ordre?: { colonne: string; desc: boolean } | null;
}

export interface PageSource<L> {
  lignes: L[];
  /** How many rows the list holds with the chosen chip and search. */
  total: number;
}

/** A contained text as an `ilike` pattern: its wildcards escaped (the service reads `*` as `%`). */
export function motifContenant(texte: string): string {
  return `%${texte.replace(/[\\%_]/g, "\\$&").replace(/\*/g, "_")}%`;
}

function requeteDe<L>(source: SourceTableau<L>, entrepriseId: string, choix: ChoixSource, compte: "lignes" | "tete" | null): Requete {
  const options = compte === "tete" ? { count: "exact", head: true } : compte === "lignes" ? { count: "exact" } : undefined;
  let requete: Requete = base
    .from(source.table)
    .select(compte === "tete" ? "*" : (source.colonnes ?? "*"), options)
    .eq("entreprise_id", entrepriseId);
  if (source.filtre) requete = source.filtre(requete);
  if (choix.filtre) requete = choix.filtre(requete);
  const texte = choix.texte.trim();
  if (texte && source.recherche) requete = requete.ilike(source.recherche, motifContenant(texte));
  return requete;
}

/**
 * The order of a page: the chosen column (empty values counted smallest), then the column that
 * settles equal keys, then the unique column.
 */
function ordonner<L>(requete: Requete, source: SourceTableau<L>, choix: ChoixSource): Requete {
  const unique = source.unique ?? "id";
  const ordre = choix.ordre;
  let sortie = requete;
  if (ordre && ordre.colonne !== unique) sortie = sortie.order(ordre.colonne, { ascending: !ordre.desc, nullsFirst: !ordre.desc });
  if (source.departage && source.departage !== ordre?.colonne) sortie = sortie.order(source.departage, { ascending: true });
  return sortie.order(unique, { ascending: ordre?.colonne === unique ? !ordre.desc : true });
}

function adresse(requete: Requete): string {
  const url: unknown = requete?.url;
  return url instanceof URL ? url.toString() : String(url);
}

const convertirAvec =
  <L>(source: SourceTableau<L>) =>
  (lignes: unknown[] | null): L[] =>
    (lignes ?? []).map((l) => (source.convertir ? source.convertir(l as Ligne) : (l as L)));

/**
 * One page of the list (from row `depuis`, `nombre` rows) and the list's exact count; a page longer
 * than one answer of the service is read answer after answer.
 */
export function usePageSource<L>(source: SourceTableau<L> | undefined, choix: ChoixSource, depuis: number, nombre: number) {
  const e = source?.entrepriseId ?? null;
  const premiere = Math.min(nombre, TAILLE_PAGE);
  const requete = source && e ? ordonner(requeteDe(source, e, choix, "lignes"), source, choix).range(depuis, depuis + premiere - 1) : null;
  const cle = requete
    ? `page GET ${adresse(requete)}${nombre > premiere ? ` +${nombre - premiere}` : ""}`
    : `page ${source?.table ?? ""}|-`;
  const tables = useMemo(() => source?.tables ?? [source?.table ?? ""], [source?.tables, source?.table]);
  const { valeur, charge } = useDonnees<PageSource<L>>(
    cle,
    tables,
    e,
    async () => {
      const { data, count, error } = await (requete as Requete);
      let lignes: unknown[] = valeurDe({ data, error }) ?? [];
      if (nombre > premiere && lignes.length === premiere) {
        const suite = (de: number, a: number) =>
          ordonner(requeteDe(source as SourceTableau<L>, e as string, choix, null), source as SourceTableau<L>, choix).range(
            depuis + premiere + de,
            depuis + premiere + a,
          );
        lignes = lignes.concat(await lireToutes<unknown>(suite, TAILLE_PAGE, nombre - premiere));
      }
      return { lignes: convertirAvec(source as SourceTableau<L>)(lignes), total: count ?? 0 };
    },
    PAGE_VIDE as PageSource<L>,
  );
  return { ...valeur, charge };
}

const PAGE_VIDE: PageSource<never> = { lignes: [], total: 0 };
const AUCUN_COMPTE: Record<string, number> = {};
/** The number of rows of the whole list, then of each condition (each chip's), by counted requests.
 * Counts are kept by request, so that while the chips change each keeps only its own last count. */
export function useComptesSource<L>(source: SourceTableau<L> | undefined, conditions: Filtre[]) {
  const e = source?.entrepriseId ?? null;
  const requetes = source && e ? [undefined, ...conditions].map((filtre) => requeteDe(source, e, { filtre, texte: "" }, "tete")) : [];
  const adresses = requetes.map((r) => `#HEAD ${adresse(r)}`);
  const cle = adresses.length > 0 ? adresses.join("\n") : `#comptes ${source?.table ?? ""}|-`;
  const tables = useMemo(() => source?.tables ?? [source?.table ?? ""], [source?.tables, source?.table]);
  const { valeur, charge } = useDonnees<Record<string, number>>(
    cle,
    tables,
    e,
    async () => {
      // two conditions that make the same request (the whole list and a view of every row) count once
      const uniques = [...new Map(adresses.map((a, i) => [a, requetes[i]])).entries()];
      const nombres = await Promise.all(
        uniques.map(async ([, r]) => {
          const { count, error } = await r;
          valeurDe({ data: null, error });
          return (count as number | null) ?? 0;
        }),
      );
      return Object.fromEntries(uniques.map(([a], i) => [a, nombres[i]]));
    },
    AUCUN_COMPTE,
  );
  const [total = 0, ...comptes] = adresses.map((a) => valeur[a] ?? 0);
  return { total, comptes, charge };
}

/** Every row of the list in its order, page after page to the end. */
export async function lireToutesSource<L>(source: SourceTableau<L>, choix: ChoixSource): Promise<L[]> {
  const e = source.entrepriseId;
  if (!e) return [];
  const lignes = await lireToutes<unknown>((depuis, jusqua) =>
    ordonner(requeteDe(source, e, choix, null), source, choix).range(depuis, jusqua),
  );
  return convertirAvec(source)(lignes);
}
