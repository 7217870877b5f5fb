// Reads longer than one answer of the service: a hosted project answers at most 1,000 rows to a
// request, so a read that needs more asks for them page after page.
import { valeurDe, type ErreurService } from "./reponse";

export const TAILLE_PAGE = 1000;

/** One page of a read: the rows from `depuis` to `jusqua` (both counted, from 0). */
export type Page = (depuis: number, jusqua: number) => PromiseLike<{ data: unknown[] | null; error: ErreurService | null }>;

/** Reads page after page until one comes back short, or until `maximum` rows are read. */
export async function lireToutes<T>(page: Page, taille = TAILLE_PAGE, maximum = Infinity): Promise<T[]> {
  const lignes: T[] = [];
  for (let depuis = 0; depuis < maximum; depuis += taille) {
    const n = Math.min(taille, maximum - depuis);
    const data = valeurDe(await page(depuis, depuis + n - 1));
    lignes.push(...((data ?? []) as T[]));
    if (!data || data.length < n) break;
  }
  return lignes;
}

/** Reads page after page until `nombre` rows pass `garder` or the rows run out; gives those rows. */
export async function lireJusqua<T>(page: Page, garder: (ligne: T) => boolean, nombre: number, taille = TAILLE_PAGE): Promise<T[]> {
  const gardees: T[] = [];
  for (let depuis = 0; gardees.length < nombre; depuis += taille) {
    const data = (valeurDe(await page(depuis, depuis + taille - 1)) ?? []) as T[];
    gardees.push(...data.filter(garder));
    if (data.length < taille) break;
  }
  return gardees.slice(0, nombre);
}

/** One read per group of at most `taille` values (a list of ids or amounts in an address stays short), one after the other. */
export async function lireParPaquets<V, T>(valeurs: V[], taille: number, lire: (paquet: V[]) => Promise<T[]>): Promise<T[]> {
  const lignes: T[] = [];
  for (let i = 0; i < valeurs.length; i += taille) lignes.push(...(await lire(valeurs.slice(i, i + taille))));
  return lignes;
}
