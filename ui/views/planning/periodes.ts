// The calendar's periods, its titles, the items of a period (events and due tasks) and the layout of
// overlapping timed items side by side.
import type { Evenement, Tache } from "../../donnees/lignes";
import { jourIso } from "../../kit";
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

export interface Periode {
  debut: Date;
  jours: number;
}

const aMidi = (d: Date) => new Date(d.getFullYear(), d.getMonth(), d.getDate(), 12);
export const ajouterJours = (d: Date, n: number) => new Date(d.getFullYear(), d.getMonth(), d.getDate() + n);
export const lundiDe = (d: Date) => ajouterJours(new Date(d.getFullYear(), d.getMonth(), d.getDate()), -((d.getDay() + 6) % 7));

export function periodeDe(vue: string, reference: Date): Periode {
  const jour = new Date(reference.getFullYear(), reference.getMonth(), reference.getDate());
  if (vue === "jour") return { debut: jour, jours: 1 };
  if (vue === "mois") return { debut: lundiDe(new Date(jour.getFullYear(), jour.getMonth(), 1)), jours: 42 };
  if (vue === "liste") return { debut: jour, jours: 31 };
  return { debut: lundiDe(jour), jours: 7 };
}

export function decaler(vue: string, reference: Date, sens: 1 | -1): Date {
  if (vue === "mois") return new Date(reference.getFullYear(), reference.getMonth() + sens, 1, 12);
  const pas = vue === "jour" ? 1 : vue === "liste" ? 31 : 7;
  return aMidi(ajouterJours(reference, pas * sens));
}

const MOIS_ANNEE = new Intl.DateTimeFormat("fr-FR", { month: "long", year: "numeric" });

export function titrePeriode(vue: string, reference: Date, maintenant = new Date()): string {
  if (vue === "mois") return MOIS_ANNEE.format(reference);
  const { debut, jours } = periodeDe(vue, reference);
  if (vue === "jour") {
    return debut.toLocaleDateString("fr-FR", {
      weekday: "long",
      day: "numeric",
      month: "long",
      ...(debut.getFullYear() !== maintenant.getFullYear() ? { year: "numeric" } : {}),
    });
  }
  const fin = ajouterJours(debut, jours - 1);
  const memeAnnee = debut.getFullYear() === fin.getFullYear();
  const memeMois = memeAnnee && debut.getMonth() === fin.getMonth();
  const finTexte = fin.toLocaleDateString("fr-FR", { day: "numeric", month: "long", year: "numeric" });
  if (memeMois) return `${debut.getDate()} – ${finTexte}`;
  const debutTexte = debut.toLocaleDateString("fr-FR", { day: "numeric", month: "short", ...(memeAnnee ? {} : { year: "numeric" }) });
  return `${debutTexte} – ${fin.toLocaleDateString("fr-FR", { day: "numeric", month: "short", year: "numeric" })}`;
}

/** A task with a due date, not done, shown as an all-day item of its day. */
export function elementTache(t: Tache): Occurrence {
  const e: Evenement = {
    id: `t-${t.id}`,
    titre: t.titre,
    type: "tache",
    debut: new Date(`${t.echeance}T09:00:00`).toISOString(),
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

export const minutesDuJour = (d: Date) => d.getHours() * 60 + d.getMinutes();
export const texteHeure = (minutes: number) =>
  `${String(Math.floor(minutes / 60)).padStart(2, "0")}:${String(minutes % 60).padStart(2, "0")}`;
export const heureDe = (iso: string) => texteHeure(minutesDuJour(new Date(iso)));

/** The end of an item on screen: its end, or one hour after its start. */
export const finAffichee = (o: Evenement) => (o.fin ? new Date(o.fin) : new Date(new Date(o.debut).getTime() + 3_600_000));

export interface Place {
  cle: string;
  colonne: number;
  colonnes: number;
}

/** Overlapping items side by side: clusters of overlapping items, each item at the lowest free index. */
export function disposer(items: { cle: string; debut: number; fin: number }[]): Map<string, Place> {
  const tries = [...items].sort((a, b) => a.debut - b.debut || b.fin - b.debut - (a.fin - a.debut));
  const places = new Map<string, Place>();
  let grappe: { cle: string; debut: number; fin: number; colonne: number }[] = [];
  let finGrappe = -Infinity;
  const clore = () => {
    const n = Math.max(0, ...grappe.map((g) => g.colonne)) + 1;
    for (const g of grappe) places.set(g.cle, { cle: g.cle, colonne: g.colonne, colonnes: n });
    grappe = [];
  };
  for (const item of tries) {
    if (item.debut >= finGrappe) {
      clore();
      finGrappe = -Infinity;
    }
    const prises = new Set(grappe.filter((g) => g.debut < item.fin && item.debut < g.fin).map((g) => g.colonne));
    let colonne = 0;
    while (prises.has(colonne)) colonne++;
    grappe.push({ ...item, colonne });
    finGrappe = Math.max(finGrappe, item.fin);
  }
  clore();
  return places;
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

export const estAujourdhui = (d: Date) => jourIso(d) === jourIso();
