// The wiki's writes: pages made, renamed, starred, duplicated, saved and deleted with their sub-pages.
import { deposerFichier, inserer, modifier, noterJournal, supprimer } from "../../donnees";
import { blocVide, cheminImage, copierBlocs, type Bloc } from "./blocs";
import { prochainOrdre, sousPages, titreOuSansTitre } from "./arbre";
import type { PageWiki } from "../../donnees/lignes";

export async function creerPage(
  entrepriseId: string,
  userId: string,
  pages: PageWiki[],
  parent: string | null,
  modele?: { titre: string; icone: string; blocs: Bloc[] },
): Promise<PageWiki> {
  const page = await inserer<PageWiki>("pages", {
    entreprise_id: entrepriseId,
    parent_id: parent,
    titre: modele?.titre ?? "",
    icone: modele?.icone ?? "",
    contenu: modele?.blocs ?? [blocVide()],
    ordre: prochainOrdre(pages, parent),
    favori: false,
    source: "",
    cree_par: userId,
    maj_par: userId,
  });
  noterJournal(entrepriseId, "a créé la page", titreOuSansTitre(page));
  return page;
}

export const renommerPage = (page: PageWiki, titre: string, userId: string) =>
  modifier("pages", page.id, { titre, maj_par: userId, updated_at: new Date().toISOString() });

export const basculerFavori = (page: PageWiki) => modifier("pages", page.id, { favori: !page.favori });

export async function dupliquerPage(
  entrepriseId: string,
  userId: string,
  pages: PageWiki[],
  page: PageWiki,
  blocs: Bloc[],
): Promise<PageWiki> {
  return inserer<PageWiki>("pages", {
    entreprise_id: entrepriseId,
    parent_id: page.parent_id,
    titre: `${titreOuSansTitre(page)} (copie)`,
    icone: page.icone ?? "",
    contenu: copierBlocs(blocs),
    ordre: prochainOrdre(pages, page.parent_id),
    favori: false,
    source: "",
    cree_par: userId,
    maj_par: userId,
  });
}

export const enregistrerPage = (page: PageWiki, blocs: Bloc[], titre: string, icone: string, userId: string) =>
  modifier("pages", page.id, { contenu: blocs, titre, icone, maj_par: userId, updated_at: new Date().toISOString() });

/** Deletes the sub-pages one row at a time, deepest first, then the page; stops at the first failure. */
export async function supprimerPage(entrepriseId: string, pages: PageWiki[], page: PageWiki): Promise<void> {
  for (const p of [...sousPages(pages, page.id), page]) await supprimer("pages", p.id);
  noterJournal(entrepriseId, "a supprimé la page", titreOuSansTitre(page));
}

export async function deposerImage(entrepriseId: string, pageId: string, fichier: File): Promise<string> {
  return deposerFichier(cheminImage(entrepriseId, pageId, fichier.name, Date.now()), fichier);
}
