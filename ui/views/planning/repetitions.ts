// A calendar event stored once with its rule, expanded into the occurrences of a period. The steps are
// taken on the firm's calendar dates in Paris, so an event at 9:00 stays at 9:00 across a change of
// summer time, whatever the computer's zone.
import { decalerJourIso, decalerMoisIso, instantParis, jourParis, minutesParis } from "../../kit";
import type { Evenement } from "../../donnees/lignes";

export interface Occurrence extends Evenement {
  /** The event's id, followed for a series by "@" and the occurrence's Paris day. */
  cle: string;
  serie: Evenement;
}

const JOUR_MS = 86_400_000;
const PAS_MAX = 500;

export const REPETITIONS = [
  { id: "", nom: "Jamais" },
  { id: "jour", nom: "Chaque jour" },
  { id: "semaine", nom: "Chaque semaine" },
  { id: "mois", nom: "Chaque mois" },
] as const;

export const nomRepetition = (freq: string | null | undefined): string => REPETITIONS.find((r) => r.id === (freq ?? ""))?.nom ?? "";

/** The Paris day of occurrence `k` of a series started on the day `origine`. */
function jourNumero(origine: string, freq: string, k: number): string {
  if (freq === "mois") return decalerMoisIso(origine, k);
  return decalerJourIso(origine, freq === "semaine" ? 7 * k : k);
}

export function developperRepetitions(evenements: Evenement[], debut: Date, fin: Date): Occurrence[] {
  const sortie: Occurrence[] = [];
  for (const e of evenements) {
    const origine = new Date(e.debut);
    const freq = e.repetition?.freq;
    if (!freq) {
      if (origine >= debut && origine < fin) sortie.push({ ...e, cle: e.id, serie: e });
      continue;
    }
    const duree = e.fin ? new Date(e.fin).getTime() - origine.getTime() : null;
    const jourOrigine = jourParis(origine);
    const minutes = minutesParis(origine);
    const limite = e.repetition?.jusqua ? new Date(instantParis(e.repetition.jusqua, 23, 59).getTime() + 59_000) : fin;
    const jours = (debut.getTime() - origine.getTime()) / JOUR_MS;
    const ecart = freq === "mois" ? jours / 31 : freq === "semaine" ? jours / 7 : jours;
    const premier = Math.max(0, Math.floor(ecart) - 1);
    for (let k = premier; k < premier + PAS_MAX; k++) {
      const jour = jourNumero(jourOrigine, freq, k);
      const d = instantParis(jour, 0, minutes);
      if (d >= fin || d > limite) break;
      if (freq === "mois" && jour.slice(8) !== jourOrigine.slice(8)) continue;
      if (d < debut) continue;
      sortie.push({
        ...e,
        debut: d.toISOString(),
        fin: duree === null ? null : new Date(d.getTime() + duree).toISOString(),
        cle: `${e.id}@${jour}`,
        serie: e,
      });
    }
  }
  return sortie.sort((a, b) => (a.debut < b.debut ? -1 : a.debut > b.debut ? 1 : 0));
}
