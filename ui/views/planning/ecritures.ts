// The calendar's writes: the editor's save and deletion, and the moves made by dragging (a series is
// moved whole, by the difference between the occurrence's new and old start).
import { inserer, modifier, noterJournal, supprimer } from "../../donnees";
import type { Evenement } from "../../donnees/lignes";
import { decalerJourIso, ecartJoursIso, instantParis, jourParis, minutesParis, toast } from "../../kit";
import type { Occurrence } from "./repetitions";

const message = (e: unknown) => (e instanceof Error ? e.message : String((e as { message?: string })?.message ?? e));

export interface Brouillon {
  id?: string;
  serie?: Evenement;
  titre: string;
  type: string;
  journee: boolean;
  lieu: string;
  note: string;
  assigne: string | null;
  couleur: string | null;
  date: string;
  debut: string;
  fin: string;
  freq: string;
  jusqua: string;
  /** The occurrence's day when the editor was opened on an occurrence of a saved series. */
  dateOccurrence?: string;
}

/** The instant Paris reads a day "YYYY-MM-DD" at a time "HH:MM". */
const aParis = (jour: string, heure: string) => instantParis(jour, Number(heure.slice(0, 2)), Number(heure.slice(3, 5)));

/** The row the editor writes, or null without a title. Its day and times are the firm's, in Paris. */
export function ligneEvenement(b: Brouillon): Record<string, unknown> | null {
  const titre = b.titre.trim();
  if (!titre) return null;
  // An occurrence of a series moves the series' first day by as many days as its own date moved.
  const jour =
    b.serie && b.dateOccurrence ? decalerJourIso(jourParis(new Date(b.serie.debut)), ecartJoursIso(b.dateOccurrence, b.date)) : b.date;
  const debut = aParis(jour, b.journee ? "00:00" : b.debut);
  let fin: Date | null = b.journee ? null : aParis(jour, b.fin);
  if (fin && fin <= debut) fin = new Date(debut.getTime() + 3_600_000);
  return {
    titre,
    type: b.type,
    journee: b.journee,
    lieu: b.lieu.trim() ? b.lieu : "",
    note: b.note.trim() ? b.note : "",
    assigne: b.assigne || null,
    debut: debut.toISOString(),
    fin: fin ? fin.toISOString() : null,
    repetition: b.freq ? { freq: b.freq, jusqua: b.jusqua || null } : null,
    couleur: b.couleur || null,
  };
}

export async function enregistrerEvenement(entrepriseId: string, b: Brouillon): Promise<boolean> {
  const ligne = ligneEvenement(b);
  if (!ligne) return false;
  try {
    if (b.id) await modifier("evenements", b.id, ligne);
    else {
      await inserer("evenements", { ...ligne, entreprise_id: entrepriseId });
      noterJournal(entrepriseId, "a ajouté au planning", String(ligne.titre));
    }
    toast("Planning mis à jour");
    return true;
  } catch (e) {
    toast(message(e));
    return false;
  }
}

export async function supprimerEvenement(id: string): Promise<boolean> {
  try {
    await supprimer("evenements", id);
    return true;
  } catch (e) {
    toast(message(e));
    return false;
  }
}

/** An instant moved by whole days and minutes on the Paris calendar, so that a move keeps the Paris wall clock. */
export function decalerParis(iso: string, jours: number, minutes: number): string {
  const d = new Date(iso);
  const secondes = d.getTime() % 60_000;
  return new Date(instantParis(decalerJourIso(jourParis(d), jours), 0, minutesParis(d) + minutes).getTime() + secondes).toISOString();
}

/** Moves the stored event of an occurrence (the whole series) by days and minutes, optionally to a member. */
export async function deplacerEvenement(o: Occurrence, jours: number, minutes: number, patch: Partial<Evenement> = {}): Promise<boolean> {
  const serie = o.serie;
  try {
    await modifier("evenements", serie.id, {
      debut: decalerParis(serie.debut, jours, minutes),
      fin: serie.fin ? decalerParis(serie.fin, jours, minutes) : null,
      ...patch,
    });
    return true;
  } catch (e) {
    toast(message(e));
    return false;
  }
}

/** Sets the end of a stretched occurrence: the series' start plus the new length. */
export async function etirerEvenement(o: Occurrence, dureeMs: number): Promise<boolean> {
  try {
    await modifier("evenements", o.serie.id, { fin: new Date(new Date(o.serie.debut).getTime() + dureeMs).toISOString() });
    return true;
  } catch (e) {
    toast(message(e));
    return false;
  }
}
