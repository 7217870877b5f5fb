// The engine runs in progress, so the phone relay and the creation page never run the engine twice at
// once, and the delivery a run produced.
import { commandesNatives } from "../donnees/commandesNatives";
import type { Livraison } from "../donnees/typesNatifs";

export type ProprietaireRun = "relais" | "creer";

/** Engine run id → who started it. */
export const RUNS_ACTIFS = new Map<string, ProprietaireRun>();

export function noterRun(run: string, proprietaire: ProprietaireRun): void {
  RUNS_ACTIFS.set(run, proprietaire);
}

export function oublierRun(run: string | null | undefined): void {
  if (run) RUNS_ACTIFS.delete(run);
}

/** Whether a run is active: any run, or only those of `proprietaire` when given. */
export function runEnCours(proprietaire?: ProprietaireRun): boolean {
  if (!proprietaire) return RUNS_ACTIFS.size > 0;
  for (const p of RUNS_ACTIFS.values()) if (p === proprietaire) return true;
  return false;
}

/**
 * The delivery a run made: among the brand's deliveries dated at or after `depuis` (newest first),
 * the first whose folder was not there before the run, else the newest of them; null when none.
 */
export async function derniereLivraison(
  marque: string,
  depuis: number,
  dejaVues: ReadonlySet<string> | readonly string[],
): Promise<Livraison | null> {
  const vues = new Set(dejaVues);
  const recentes = (await commandesNatives.livraisons(marque)).filter((l) => l.date >= depuis);
  return recentes.find((l) => !vues.has(l.chemin)) ?? recentes[0] ?? null;
}
