// The tree of wiki pages: order among siblings, parents, ancestors, sub-pages and the lines shown.
import type { PageWiki } from "../../donnees/lignes";

const ordreDe = (p: PageWiki): number => (typeof p.ordre === "number" && Number.isFinite(p.ordre) ? p.ordre : 0);

export const trierPages = (pages: PageWiki[]): PageWiki[] =>
  [...pages].sort((a, b) => ordreDe(a) - ordreDe(b) || (a.created_at < b.created_at ? -1 : a.created_at > b.created_at ? 1 : 0));

/** The parent shown: the page's parent when it exists, else none (a top page). */
export function parentDe(page: PageWiki, parId: Map<string, PageWiki>): string | null {
  return page.parent_id && parId.has(page.parent_id) ? page.parent_id : null;
}

/** The ancestors from the top down, stopping at a loop. */
export function ancetres(page: PageWiki, pages: PageWiki[]): PageWiki[] {
  const parId = new Map(pages.map((p) => [p.id, p]));
  const vus = new Set([page.id]);
  const liste: PageWiki[] = [];
  let parent = parentDe(page, parId);
  while (parent && !vus.has(parent)) {
    vus.add(parent);
    const p = parId.get(parent)!;
    liste.unshift(p);
    parent = parentDe(p, parId);
  }
  return liste;
}

export function enfants(pages: PageWiki[], parent: string | null): PageWiki[] {
  const parId = new Map(pages.map((p) => [p.id, p]));
  return trierPages(pages.filter((p) => parentDe(p, parId) === parent));
}

/** Every sub-page at any depth, the deepest first (the order they are deleted in). */
export function sousPages(pages: PageWiki[], id: string): PageWiki[] {
  const liste: PageWiki[] = [];
  const vus = new Set([id]);
  const descendre = (parent: string) => {
    for (const p of enfants(pages, parent)) {
      if (vus.has(p.id)) continue;
      vus.add(p.id);
      descendre(p.id);
      liste.push(p);
    }
  };
  descendre(id);
  return liste;
}

export const prochainOrdre = (pages: PageWiki[], parent: string | null): number => {
  const freres = enfants(pages, parent);
  return freres.length === 0 ? 1 : Math.max(...freres.map(ordreDe)) + 1;
};

export interface LigneArbre {
  page: PageWiki;
  profondeur: number;
  aEnfants: boolean;
}

/** The lines of the tree with the expanded nodes open. */
export function lignesArbre(pages: PageWiki[], ouverts: Set<string>): LigneArbre[] {
  const lignes: LigneArbre[] = [];
  const vus = new Set<string>();
  const parcourir = (parent: string | null, profondeur: number) => {
    for (const p of enfants(pages, parent)) {
      if (vus.has(p.id)) continue;
      vus.add(p.id);
      const sous = enfants(pages, p.id);
      lignes.push({ page: p, profondeur, aEnfants: sous.length > 0 });
      if (ouverts.has(p.id)) parcourir(p.id, profondeur + 1);
    }
  };
  parcourir(null, 0);
  return lignes;
}

/** The page to open once the list is loaded: the one asked when it exists, else the first top page, else the first. */
export function pageAOuvrir(pages: PageWiki[], voulue: string | null): PageWiki | null {
  return pages.find((p) => p.id === voulue) ?? enfants(pages, null)[0] ?? trierPages(pages)[0] ?? null;
}

export const titreOuSansTitre = (p: Pick<PageWiki, "titre">): string => p.titre || "Sans titre";

/** The deletion question, naming the sub-pages when there are. */
export function questionSuppression(page: PageWiki, n: number): string {
  const titre = titreOuSansTitre(page);
  if (n === 0) return `Supprimer « ${titre} » ? Elle sera effacée pour toute l'équipe.`;
  return `Supprimer « ${titre} » et ${n === 1 ? "sa sous-page" : `ses ${n} sous-pages`} ? Elles seront effacées pour toute l'équipe.`;
}
