// What a list shows: filtering, searching, sorting, paging, filter chips and exported cells.
import type { ReactNode } from "react";
import type { Filtre } from "../../donnees/useLignes";
import type { CelluleCsv } from "../../pdf/csv";
import { sansAccents } from "../texte";

export interface Colonne<L> {
  titre?: string;
  rendu?: (ligne: L) => ReactNode;
  tri?: (ligne: L) => string | number | boolean | Date | null | undefined;
  /** In a list read through the service, the column it sorts on (empty values counted smallest). */
  ordre?: string;
  export?: (ligne: L) => CelluleCsv;
  nombre?: boolean;
  largeur?: number | string;
  cache?: boolean;
  /** A hidden column that the CSV export still writes. */
  exportee?: boolean;
}

export interface FiltreTableau<L> {
  id: string;
  nom: string;
  /** Whether a row held in the page belongs. */
  test?: (ligne: L) => boolean;
  /** In a list read through the service, the conditions of the rows that belong. */
  condition?: Filtre;
  plus?: boolean;
}

export interface Tri {
  col: number;
  desc: boolean;
}

export const TOUT = "";

function comparer(a: unknown, b: unknown): number {
  const x = a instanceof Date ? a.getTime() : a;
  const y = b instanceof Date ? b.getTime() : b;
  if ((x as number) < (y as number)) return -1;
  if ((x as number) > (y as number)) return 1;
  return 0;
}

export interface Choix<L> {
  filtre?: FiltreTableau<L>;
  recherche?: (ligne: L) => string;
  texte: string;
  tri: Tri | null;
  colonnes: Colonne<L>[];
}

/** The rows shown, in order: chosen filter, then search, then sort (stable). */
export function lignesAffichees<L>(lignes: L[], { filtre, recherche, texte, tri, colonnes }: Choix<L>): L[] {
  let sortie = filtre?.test ? lignes.filter(filtre.test) : lignes;
  const cherche = sansAccents(texte.trim());
  if (cherche && recherche) sortie = sortie.filter((l) => sansAccents(recherche(l) ?? "").includes(cherche));
  const cle = tri ? colonnes[tri.col]?.tri : undefined;
  if (tri && cle) {
    const sens = tri.desc ? -1 : 1;
    sortie = sortie
      .map((ligne, i) => ({ ligne, i, k: cle(ligne) }))
      .sort((a, b) => comparer(a.k, b.k) * sens || a.i - b.i)
      .map((x) => x.ligne);
  }
  return sortie;
}

export function nombrePages(affichees: number, parPage: number): number {
  return Math.max(1, Math.ceil(affichees / parPage));
}

export interface Puces<L> {
  total: number;
  puces: { filtre: FiltreTableau<L>; n: number }[];
  plus: { filtre: FiltreTableau<L>; n: number }[];
}

/**
 * The filter chips from the list's row count and each filter's (`comptes`, in the filters' order):
 * empty filters hidden unless chosen, four chips, the rest under "Plus".
 */
export function pucesFiltres<L>(total: number, filtres: FiltreTableau<L>[], comptes: number[], choisi: string): Puces<L> {
  const restants = filtres.map((filtre, i) => ({ filtre, n: comptes[i] ?? 0 })).filter(({ filtre, n }) => n > 0 || filtre.id === choisi);
  const puces: Puces<L>["puces"] = [];
  const plus: Puces<L>["plus"] = [];
  for (const r of restants) {
    if (!r.filtre.plus && puces.length < 4) puces.push(r);
    else plus.push(r);
  }
  return { total, puces, plus };
}

function texteDeNoeud(contenu: ReactNode): CelluleCsv {
  return typeof contenu === "string" || typeof contenu === "number" ? contenu : "";
}

/** One exported cell: numbers are written with a decimal comma. */
export function celluleExport<L>(colonne: Colonne<L>, ligne: L): string {
  const valeur = colonne.export ? colonne.export(ligne) : texteDeNoeud(colonne.rendu?.(ligne));
  if (typeof valeur === "number") return String(valeur).replace(".", ",");
  return valeur === null || valeur === undefined ? "" : String(valeur);
}

/** The columns an export writes: those shown, and the hidden ones marked for export. */
export function colonnesExportees<L>(colonnes: Colonne<L>[]): Colonne<L>[] {
  return colonnes.filter((c) => !c.cache || c.exportee);
}

export function tableExport<L>(colonnes: Colonne<L>[], lignes: L[]): string[][] {
  const avecTitre = colonnes.filter((c) => c.titre);
  return [avecTitre.map((c) => c.titre as string), ...lignes.map((l) => avecTitre.map((c) => celluleExport(c, l)))];
}

export function nomExport(nom: string): string {
  return /\.csv$/i.test(nom) ? nom : `${nom}.csv`;
}
