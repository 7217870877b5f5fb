// Reads longer than one answer of the service: a hosted project answers at most 1,000 rows to a
// request, so a read that needs more asks for them page after page.
import { valeurDe, type ErreurService } from "./reponse";

export const TAILLE_PAGE = 1000;

/**
 * Pages asked at once, after the first: two, then four at a time, so that a long table comes in a
 * few round trips instead of one per page, and a table just over a page asks for one page too many.
 */
const PAGES_EN_VOL = [2, 4];

/** One page of a read: the rows from `depuis` to `jusqua` (both counted, from 0). */
export type Page = (depuis: number, jusqua: number) => PromiseLike<{ data: unknown[] | null; error: ErreurService | null }>;

/** Reads the pages in order until one comes back short, or until `maximum` rows are read. */
export async function lireToutes<T>(page: Page, taille = TAILLE_PAGE, maximum = Infinity): Promise<T[]> {
  const lignes: T[] = [];
  let depuis = 0;
  for (let tour = 0; depuis < maximum; tour++) {
    const enVol = tour === 0 ? 1 : PAGES_EN_VOL[Math.min(tour - 1, PAGES_EN_VOL.length - 1)];
    const tailles: number[] = [];
    for (let d = depuis; tailles.length < enVol && d < maximum; d += taille) tailles.push(Math.min(taille, maximum - d));
    const reponses = await Promise.all(
      tailles.map((n, i) => {
        const debut = depuis + i * taille;
        return page(debut, debut + n - 1);
      }),
    );
    for (const [i, reponse] of reponses.entries()) {
      const data = valeurDe(reponse);
      lignes.push(...((data ?? []) as T[]));
      if (!data || data.length < tailles[i]) return lignes;
    }
    depuis += tailles.reduce((s, n) => s + n, 0);
  }
  return lignes;
}
