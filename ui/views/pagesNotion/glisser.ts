// Dragging a block by its handle: where the pointer drops it and the list once it is dropped.
import type { Bloc } from "./blocs";

/** Where a dragged block goes: before or after the block `id`. */
export interface Depot {
  id: string;
  apres: boolean;
}

/** A block's line on screen, top and bottom in pixels. */
export interface Boite {
  id: string;
  haut: number;
  bas: number;
}

/** The block under the pointer's height, before or after it by the pointer against its middle; above the
 * first or below the last, that one. */
export function depotSous(y: number, boites: Boite[]): Depot | null {
  if (boites.length === 0) return null;
  const boite =
    boites.find((b) => y >= b.haut && y < b.bas) ??
    (y < boites[0].haut ? boites[0] : boites.reduce((a, b) => (Math.abs(y - b.bas) < Math.abs(y - a.bas) ? b : a)));
  return { id: boite.id, apres: y >= (boite.haut + boite.bas) / 2 };
}

/** The list with block `id` placed before or after the target; the same list when it stays where it was. */
export function deplacerBloc(blocs: Bloc[], id: string, depot: Depot): Bloc[] {
  const bloc = blocs.find((b) => b.id === id);
  if (!bloc || depot.id === id) return blocs;
  const reste = blocs.filter((b) => b.id !== id);
  const cible = reste.findIndex((b) => b.id === depot.id);
  if (cible < 0) return blocs;
  const suite = [...reste.slice(0, cible + (depot.apres ? 1 : 0)), bloc, ...reste.slice(cible + (depot.apres ? 1 : 0))];
  return suite.every((b, i) => b === blocs[i]) ? blocs : suite;
}
