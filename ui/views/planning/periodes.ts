// The calendar's periods, its titles, the items of a period (events and due tasks) and the layout of
// overlapping timed items side by side.
import type { Evenement, Tache } from "../../donnees/lignes";
import { decalerJourIso, decalerMoisIso, heureParis, instantParis, jourParis, lundiIso, texteJourIso } from "../../kit";
import type { Occurrence } from "./repetitions";

export const VUES_PLANNING = [
  { id: "jour", nom: "Jour" },
  { id: "semaine", nom: "Semaine" },
  { id: "equipe", nom: "Équipe" },
  { id: "mois", nom: "Mois" },
  { id: "liste", nom: "Liste" },
] as const;

export const TYPES = [
  { id: "post", nom: "Publication", court: "Posts" },
  { id: "rdv", nom: "Rendez-vous", court: "Rendez-vous" },
  { id: "tournage", nom: "Tournage / shooting", court: "Tournages" },
  { id: "tache", nom: "Tâche", court: "Tâches" },
  { id: "autre", nom: "Autre", court: "Autres" },
] as const;

export const nomType = (id: string) => TYPES.find((t) => t.id === id)?.nom ?? "Autre";

export const COULEURS_EVENEMENT = [
  { id: "rouge", nom: "Rouge" },
  { id: "orange", nom: "Orange" },
  { id: "vert", nom: "Vert" },
  { id: "bleu", nom: "Bleu" },
  { id: "violet", nom: "Violet" },
  { id: "gris", nom: "Gris" },
] as const;

export const PIXELS_HEURE = 56;
export const PAS_MINUTES = 15;

/** A period of the calendar: its first Paris day "YYYY-MM-DD" and its number of days. */
export interface Periode {
  debut: string;
  jours: number;
}

/** The period a view shows around a reference day (weeks start on Monday). */
export function periodeDe(vue: string, reference: string): Periode {
  if (vue === "jour") return { debut: reference, jours: 1 };
  if (vue === "mois") return { debut: lundiIso(`${reference.slice(0, 7)}-01`), jours: 42 };
  if (vue === "liste") return { debut: reference, jours: 31 };
  return { debut: lundiIso(reference), jours: 7 };
}

/** The instants a period covers: from Paris midnight of its first day to Paris midnight after its last. */
export function bornesPeriode(p: Periode): { de: Date; a: Date } {
  return { de: instantParis(p.debut, 0), a: instantParis(decalerJourIso(p.debut, p.jours), 0) };
}

export function decaler(vue: string, reference: string, sens: 1 | -1): string {
  if (vue === "mois") return decalerMoisIso(`${reference.slice(0, 7)}-01`, sens);
  return decalerJourIso(reference, (vue === "jour" ? 1 : vue === "liste" ? 31 : 7) * sens);
}

export function titrePeriode(vue: string, reference: string, aujourdhui = jourParis()): string {
  if (vue === "mois") return texteJourIso(reference, { month: "long", year: "numeric" });
  const { debut, jours } = periodeDe(vue, reference);
  if (vue === "jour") {
    return texteJourIso(debut, {
      weekday: "long",
      day: "numeric",
      month: "long",
      ...(debut.slice(0, 4) !== aujourdhui.slice(0, 4) ? { year: "numeric" } : {}),
    });
  }
  const fin = decalerJourIso(debut, jours - 1);
  const memeAnnee = debut.slice(0, 4) === fin.slice(0, 4);
  const finTexte = texteJourIso(fin, { day: "numeric", month: "long", year: "numeric" });
  if (debut.slice(0, 7) === fin.slice(0, 7)) return `${Number(debut.slice(8))} – ${finTexte}`;
  const debutTexte = texteJourIso(debut, { day: "numeric", month: "short", ...(memeAnnee ? {} : { year: "numeric" }) });
  return `${debutTexte} – ${texteJourIso(fin, { day: "numeric", month: "short", year: "numeric" })}`;
}

/** A task with a due date, not done, shown as an all-day item of its day. */
export function elementTache(t: Tache): Occurrence {
  const e: Evenement = {
    id: `t-${t.id}`,
    titre: t.titre,
    type: "tache",
    debut: instantParis(t.echeance ?? "", 9).toISOString(),
    fin: null,
    journee: true,
    lieu: "",
    note: t.note ?? "",
    assigne: t.assigne ?? null,
  };
  return { ...e, cle: e.id, serie: e };
}

export const estGoogle = (e: Evenement) => e.source === "google";
export const estDeplacable = (e: Evenement) => !estGoogle(e) && e.type !== "tache" && !e.post_id && !e.id.startsWith("t-");

export const texteHeure = (minutes: number) =>
  `${String(Math.floor(minutes / 60)).padStart(2, "0")}:${String(minutes % 60).padStart(2, "0")}`;
/** The Paris time "HH:MM" of an instant. */
export const heureDe = (iso: string) => heureParis(new Date(iso));
/** The Paris day an item starts on. */
export const jourDe = (o: Pick<Evenement, "debut">) => jourParis(new Date(o.debut));

/** The end of an item on screen: its end, or one hour after its start. */
export const finAffichee = (o: Evenement) => (o.fin ? new Date(o.fin) : new Date(new Date(o.debut).getTime() + 3_600_000));

export interface Place {
  cle: string;
  colonne: number;
  colonnes: number;
}

interface Grappe {
  debut: number;
  fin: number;
  items: { cle: string; debut: number; fin: number; colonne: number }[];
  colonnes: number;
}

/** Clusters of overlapping items, sorted by start (longer first on ties), each item at the lowest free index of its cluster. */
function grappes(items: { cle: string; debut: number; fin: number }[]): Grappe[] {
  const tries = [...items].sort((a, b) => a.debut - b.debut || b.fin - b.debut - (a.fin - a.debut));
  const sortie: Grappe[] = [];
  let grappe: Grappe | null = null;
  // The items of the cluster not ended yet: taken in order of start, an item ended before another
  // starts never overlaps it nor any later one.
  let enCours: Grappe["items"] = [];
  for (const item of tries) {
    if (!grappe || item.debut >= grappe.fin) {
      grappe = { debut: item.debut, fin: item.fin, items: [], colonnes: 0 };
      sortie.push(grappe);
      enCours = [];
    }
    enCours = enCours.filter((g) => item.debut < g.fin);
    const prises = new Set(enCours.filter((g) => g.debut < item.fin).map((g) => g.colonne));
    let colonne = 0;
    while (prises.has(colonne)) colonne++;
    const place = { ...item, colonne };
    grappe.items.push(place);
    enCours.push(place);
    grappe.fin = Math.max(grappe.fin, item.fin);
    grappe.colonnes = Math.max(grappe.colonnes, colonne + 1);
  }
  return sortie;
}

/** Overlapping items side by side: clusters of overlapping items, each item at the lowest free index. */
export function disposer(items: { cle: string; debut: number; fin: number }[]): Map<string, Place> {
  const places = new Map<string, Place>();
  for (const g of grappes(items)) for (const i of g.items) places.set(i.cle, { cle: i.cle, colonne: i.colonne, colonnes: g.colonnes });
  return places;
}

/** Items of a cluster left out of the grid, shown as one "+ n" mark in its last lane for the hour they start in. */
export interface Debord {
  debut: number;
  fin: number;
  colonne: number;
  colonnes: number;
  cles: string[];
}

const HEURE_MS = 3_600_000;

/**
 * The side-by-side layout on at most `voies` lanes: a cluster that needs more keeps its items of the
 * first `voies` − 1 lanes, and the others are counted in the last lane, one mark per hour they start
 * in, spanning that hour within the cluster.
 */
export function disposerSurVoies(
  items: { cle: string; debut: number; fin: number }[],
  voies: number,
): { places: Map<string, Place>; debords: Debord[] } {
  const places = new Map<string, Place>();
  const debords: Debord[] = [];
  for (const g of grappes(items)) {
    if (g.colonnes <= voies) {
      for (const i of g.items) places.set(i.cle, { cle: i.cle, colonne: i.colonne, colonnes: g.colonnes });
      continue;
    }
    const parHeure = new Map<number, Debord>();
    for (const i of g.items) {
      if (i.colonne < voies - 1) {
        places.set(i.cle, { cle: i.cle, colonne: i.colonne, colonnes: voies });
        continue;
      }
      const heure = Math.floor(i.debut / HEURE_MS) * HEURE_MS;
      const debord = parHeure.get(heure) ?? {
        debut: Math.max(heure, g.debut),
        fin: Math.min(heure + HEURE_MS, g.fin),
        colonne: voies - 1,
        colonnes: voies,
        cles: [],
      };
      debord.cles.push(i.cle);
      parHeure.set(heure, debord);
    }
    debords.push(...[...parHeure.values()].sort((a, b) => a.debut - b.debut));
  }
  return { places, debords };
}

/** Start minute of a dragged item: pointer minus grab offset, to the nearest 15 minutes, ending by 24:00. */
export function debutDeplace(minutePointeur: number, decalage: number, duree: number): number {
  const brut = Math.round((minutePointeur - decalage) / PAS_MINUTES) * PAS_MINUTES;
  return Math.max(0, Math.min(brut, 1440 - Math.max(PAS_MINUTES, duree)));
}

/** End minute of a stretched item: pointer rounded up to 15 minutes, at least 15 after the start, at most 24:00. */
export function finEtiree(minutePointeur: number, debut: number): number {
  const haut = Math.ceil(minutePointeur / PAS_MINUTES) * PAS_MINUTES;
  return Math.min(1440, Math.max(debut + PAS_MINUTES, haut));
}
