// The process-wide cache of query results: in-flight sharing, newest result wins, staleness and pruning.
import { EVENEMENT_TABLE, TAILLE_CACHE } from "./constantes";

/** What a listener is told when a request settles: the result, or nothing on failure. */
export type Resultat = { valeur: unknown } | undefined;
export type EcouteurVue = (cle: string, resultat: Resultat) => void;

export interface Vol {
  promesse: Promise<void>;
  debut: number;
  /** A change of its tables, or a value set in place, came after it left: its answer is older than what
   * the entry should show. */
  perime: boolean;
}

export interface EntreeCache {
  donnees?: unknown;
  /** True once `donnees` holds a result (a result may itself be null). */
  aDonnees: boolean;
  quand: number;
  vues: Set<EcouteurVue>;
  ecoute: string[];
  vol?: Vol;
}

export const cacheRequetes = new Map<string, EntreeCache>();

export function entreeCache(cle: string, ecoute: string[]): EntreeCache {
  let entree = cacheRequetes.get(cle);
  if (!entree) {
    entree = { aDonnees: false, quand: 0, vues: new Set(), ecoute };
    cacheRequetes.set(cle, entree);
  }
  return entree;
}

/**
 * Runs `charger` for `cle`, or shares the request in flight when it started at or after `depuis`.
 * Only the entry's newest request may store its result and tell the views; an older one is dropped,
 * and so is one overtaken by a change while the entry has something to show: it would put back what
 * the change replaced, until the next read.
 */
export function lancerRequete(cle: string, ecoute: string[], charger: () => Promise<unknown>, depuis = 0): Promise<void> {
  const entree = entreeCache(cle, ecoute);
  if (entree.vol && !entree.vol.perime && entree.vol.debut >= depuis) return entree.vol.promesse;
  const debut = Date.now();
  const vol: Vol = { debut, promesse: Promise.resolve(), perime: false };
  const regler = (resultat: Resultat) => {
    if (entree.vol !== vol || cacheRequetes.get(cle) !== entree) return;
    entree.vol = undefined;
    if (vol.perime && entree.aDonnees) return;
    if (resultat) {
      entree.donnees = resultat.valeur;
      entree.aDonnees = true;
      entree.quand = Date.now();
    }
    for (const vue of [...entree.vues]) vue(cle, resultat);
  };
  vol.promesse = (async () => {
    let resultat: Resultat;
    try {
      resultat = { valeur: await charger() };
    } catch {
      resultat = undefined;
    }
    regler(resultat);
  })();
  entree.vol = vol;
  return vol.promesse;
}

/** Marks an entry stale, and the request in flight for it overtaken. */
function perimerEntree(entree: EntreeCache): void {
  entree.quand = 0;
  if (entree.vol) entree.vol.perime = true;
}

/** Marks stale every entry that depends on the subscription key (table ":" firm). */
export function perimerAbonnement(cleAbonnement: string): void {
  for (const entree of cacheRequetes.values()) {
    if (entree.ecoute.includes(cleAbonnement)) perimerEntree(entree);
  }
}

/** Marks stale every entry that depends on the table, for any firm. */
export function perimerTable(table: string): void {
  const prefixe = `${table}:`;
  for (const entree of cacheRequetes.values()) {
    if (entree.ecoute.some((e) => e.startsWith(prefixe))) perimerEntree(entree);
  }
}

/** Above the bound, deletes the unwatched idle entries, oldest result first. */
export function elaguerCache(): void {
  if (cacheRequetes.size <= TAILLE_CACHE) return;
  const candidats = [...cacheRequetes.entries()].filter(([, e]) => e.vues.size === 0 && !e.vol).sort((a, b) => a[1].quand - b[1].quand);
  for (const [cle] of candidats) {
    if (cacheRequetes.size <= TAILLE_CACHE) break;
    cacheRequetes.delete(cle);
  }
}

export function viderCache(): void {
  cacheRequetes.clear();
}

window.addEventListener(EVENEMENT_TABLE, (evenement) => {
  const table = (evenement as CustomEvent<unknown>).detail;
  if (typeof table === "string") perimerTable(table);
});
