// Readings typed on the statistics page: one per network and day, a new one for a day replaces it.
import { base, invalider, supprimer, valeurDe } from "../../donnees";
import { MESURES, type IdMesure } from "./regles";

export type SaisieReleve = { reseau: string; date: string; note?: string } & Record<IdMesure, string>;

/** A measure typed as digits, or null when empty; anything else is refused. */
export function lireMesure(texte: string): number | null {
  const t = texte.replace(/[\s\u202f\u00a0]/g, "");
  if (!t) return null;
  if (!/^\d+$/.test(t)) throw new Error("Les chiffres s'écrivent sans virgule ni lettre.");
  return Number(t);
}

export async function enregistrerReleve(entrepriseId: string, s: SaisieReleve): Promise<void> {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(s.date)) throw new Error("Choisis la date du relevé.");
  const ligne: Record<string, unknown> = { entreprise_id: entrepriseId, reseau: s.reseau, date: s.date, note: s.note ?? "" };
  for (const m of MESURES) ligne[m.id] = lireMesure(s[m.id] ?? "");
  valeurDe(await base.from("stats").upsert(ligne, { onConflict: "entreprise_id,reseau,date" }).select("id"));
  invalider("stats");
}

export async function supprimerReleve(id: string): Promise<void> {
  await supprimer("stats", id);
}
