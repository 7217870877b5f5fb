// Recurring events laid out over a window: each repeating event gives one copy per occurrence inside it.

export interface Repetition {
  freq?: string | null;
  jusqua?: string | null;
}

export interface Evenement {
  id: string;
  debut: string;
  fin?: string | null;
  repetition?: Repetition | null;
}

const PAS_MAX = 400;

export const seRepete = (ev: Pick<Evenement, "repetition">) => typeof ev.repetition?.freq === "string" && ev.repetition.freq !== "";

/** One step of a series in local time: a day, seven days, or a month by plain month addition (31 January → 3 March). */
function pasSuivant(d: Date, freq: string | null | undefined): void {
  if (freq === "jour") d.setDate(d.getDate() + 1);
  else if (freq === "semaine") d.setDate(d.getDate() + 7);
  else d.setMonth(d.getMonth() + 1);
}

/** The last start a series allows: the end of its day `jusqua` (local 23:59:59), else the window's end. */
function derniereDate(jusqua: string | null | undefined, fin: Date): number {
  if (!jusqua || !/^\d{4}-\d{2}-\d{2}$/.test(jusqua)) return fin.getTime();
  const [a, m, j] = jusqua.split("-").map(Number);
  return new Date(a, m - 1, j, 23, 59, 59).getTime();
}

/**
 * The occurrences of repeating events that start inside [debut, fin). Steps count from the series' first
 * occurrence and stop after 400, so a series begun more than 400 steps before the window gives nothing.
 */
export function repeterEvenements<E extends Evenement>(evenements: E[], debut: Date, fin: Date): E[] {
  const occurrences: E[] = [];
  for (const ev of evenements) {
    if (!seRepete(ev)) continue;
    const depart = new Date(ev.debut);
    if (Number.isNaN(depart.getTime())) continue;
    const duree = ev.fin ? new Date(ev.fin).getTime() - depart.getTime() : 0;
    const limite = derniereDate(ev.repetition?.jusqua, fin);
    const t = new Date(depart.getTime());
    for (let pas = 0; t.getTime() < fin.getTime() && t.getTime() <= limite && pas < PAS_MAX; pas++) {
      if (t.getTime() >= debut.getTime()) {
        occurrences.push({
          ...ev,
          id: `${ev.id}:${pas}`,
          debut: t.toISOString(),
          fin: ev.fin ? new Date(t.getTime() + duree).toISOString() : null,
        });
      }
      pasSuivant(t, ev.repetition?.freq);
    }
  }
  return occurrences;
}
