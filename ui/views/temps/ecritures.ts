// What the time page writes: clock entries, only through the hosted functions.
import { appelRpc, invalider } from "../../donnees";
import type { Pointage, TypePointage } from "./regles/pointages";

export async function pointer(entrepriseId: string, type: TypePointage): Promise<Pointage> {
  const ligne = await appelRpc<Pointage>("pointer", { e: entrepriseId, t: type, s: "ordinateur" });
  invalider("temps_pointages");
  return ligne;
}

export interface Correction {
  user: string;
  pointage: string | null;
  type: TypePointage | null;
  quand: string | null;
  motif: string;
}

/** Adds (no entry), corrects (entry, type and time) or removes (entry only) a clock entry. */
export async function corrigerPointage(entrepriseId: string, c: Correction): Promise<void> {
  await appelRpc("corriger_pointage", { e: entrepriseId, u: c.user, p: c.pointage, t: c.type, q: c.quand, m: c.motif });
  invalider("temps_pointages");
}
