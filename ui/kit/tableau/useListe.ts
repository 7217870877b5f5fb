// What a list shows, from rows held in the page or from a table read through the service: the rows
// of the current page, how many rows are shown, the filter chips with their counts and, on demand,
// every shown row in order (for an export or a whole selection).
import { useMemo } from "react";
import { lireToutesSource, useComptesSource, usePageSource, type ChoixSource, type SourceTableau } from "../../donnees/sourceTableau";
import type { Filtre } from "../../donnees/useLignes";
import { sansAccents } from "../texte";
import { lignesAffichees, nombrePages, pucesFiltres, type Colonne, type FiltreTableau, type Puces, type Tri } from "./logique";

export interface EtatListe {
  texte: string;
  filtre?: FiltreTableau<unknown>;
  tri: Tri | null;
  page: number;
  parPage: number;
}

export interface Liste<L> {
  surPage: L[];
  /** The number of rows shown over every page. */
  total: number;
  page: number;
  pages: number;
  puces: Puces<L>;
  /** Every shown row, in the shown order. */
  toutes: () => Promise<L[]>;
  /** Whether the shown rows are those of the current choices (false until a first answer). */
  charge: boolean;
  /** Every shown row when they are held in the page; null when the list is read through the service. */
  affichees: L[] | null;
}

export interface EntreeListe<L> {
  lignes?: L[];
  source?: SourceTableau<L>;
  colonnes: Colonne<L>[];
  recherche?: (ligne: L) => string;
  filtres: FiltreTableau<L>[];
}

const SANS_CONDITION: Filtre = (q) => q;

function useListeLocale<L>(lignes: L[], entree: EntreeListe<L>, etat: EtatListe, choisi: string): Omit<Liste<L>, "charge"> {
  const { colonnes, recherche, filtres } = entree;
  const filtre = etat.filtre as FiltreTableau<L> | undefined;
  const affichees = useMemo(
    () => lignesAffichees(lignes, { filtre, recherche, texte: etat.texte, tri: etat.tri, colonnes }),
    [lignes, filtre, recherche, etat.texte, etat.tri, colonnes],
  );
  const pages = nombrePages(affichees.length, etat.parPage);
  const page = Math.min(etat.page, pages - 1);
  const comptes = filtres.map((f) => (f.test ? lignes.filter(f.test).length : 0));
  return {
    surPage: affichees.slice(page * etat.parPage, (page + 1) * etat.parPage),
    total: affichees.length,
    page,
    pages,
    puces: pucesFiltres(lignes.length, filtres, comptes, choisi),
    toutes: () => Promise.resolve(affichees),
    affichees,
  };
}

/** The choices of the list as the service reads them: the chip's conditions, the search, the column's order. */
function choixSource<L>(etat: EtatListe, colonnes: Colonne<L>[]): ChoixSource {
  const colonne = etat.tri ? colonnes[etat.tri.col]?.ordre : undefined;
  return {
    filtre: etat.filtre?.condition,
    texte: sansAccents(etat.texte.trim()),
    ordre: colonne && etat.tri ? { colonne, desc: etat.tri.desc } : null,
  };
}

/** In a list read through the service, the page asked past the last one comes back empty: the list then goes back to its last page. */
export function useListe<L>(entree: EntreeListe<L>, etat: EtatListe, choisi: string): Liste<L> {
  const { source, colonnes, filtres } = entree;
  const locale = useListeLocale(source ? [] : (entree.lignes ?? []), entree, etat, choisi);
  const choix = choixSource(etat, colonnes);
  const distante = usePageSource(source, choix, etat.page * etat.parPage, etat.parPage);
  const comptes = useComptesSource(
    source,
    filtres.map((f) => f.condition ?? SANS_CONDITION),
  );
  if (!source) return { ...locale, charge: true };
  const pages = nombrePages(distante.total, etat.parPage);
  return {
    surPage: distante.lignes,
    total: distante.total,
    page: etat.page,
    pages,
    puces: pucesFiltres(comptes.total, filtres, comptes.comptes, choisi),
    toutes: () => lireToutesSource(source, choix),
    charge: distante.charge,
    affichees: null,
  };
}
