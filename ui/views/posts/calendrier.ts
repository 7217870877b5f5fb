// The days a month or week calendar shows, its title, and the posts placed on each day.
import { jourIso } from "../../kit/format";
import type { Post } from "../../donnees/lignes";
import { datePost, statutDe } from "../../posts/statuts";

export type VueCalendrier = "mois" | "semaine";

export const JOURS_SEMAINE = ["lun.", "mar.", "mer.", "jeu.", "ven.", "sam.", "dim."];
export const MAX_PAR_JOUR: Record<VueCalendrier, number> = { mois: 3, semaine: 99 };

const MOIS_COURT = new Intl.DateTimeFormat("fr-FR", { month: "short" });
const MOIS_LONG = new Intl.DateTimeFormat("fr-FR", { month: "long" });

function jour(a: number, m: number, j: number): Date {
  return new Date(a, m, j);
}

export function ajouterJours(d: Date, n: number): Date {
  return jour(d.getFullYear(), d.getMonth(), d.getDate() + n);
}

/** The Monday on or before `d`, at 00:00. */
export function lundiDe(d: Date): Date {
  return ajouterJours(jour(d.getFullYear(), d.getMonth(), d.getDate()), -((d.getDay() + 6) % 7));
}

function ecartJours(de: Date, a: Date): number {
  return Math.round((jour(a.getFullYear(), a.getMonth(), a.getDate()).getTime() - de.getTime()) / 86_400_000);
}

/** The days shown for the view around `d`: a week from its Monday, or whole weeks covering its month. */
export function joursAffiches(vue: VueCalendrier, d: Date): Date[] {
  if (vue === "semaine") {
    const lundi = lundiDe(d);
    return Array.from({ length: 7 }, (_, i) => ajouterJours(lundi, i));
  }
  const premier = jour(d.getFullYear(), d.getMonth(), 1);
  const dernier = jour(d.getFullYear(), d.getMonth() + 1, 0);
  const lundi = lundiDe(premier);
  const n = Math.ceil((ecartJours(lundi, dernier) + 1) / 7) * 7;
  return Array.from({ length: n }, (_, i) => ajouterJours(lundi, i));
}

export function moisCourt(d: Date): string {
  return MOIS_COURT.format(d);
}

export function titreCalendrier(vue: VueCalendrier, d: Date): string {
  if (vue === "mois") return `${MOIS_LONG.format(d)} ${d.getFullYear()}`;
  const [premier, , , , , , dernier] = joursAffiches("semaine", d);
  const debut = premier.getMonth() === dernier.getMonth() ? `${premier.getDate()}` : `${premier.getDate()} ${moisCourt(premier)}`;
  return `${debut} – ${dernier.getDate()} ${MOIS_LONG.format(dernier)} ${dernier.getFullYear()}`;
}

/** The next or previous week or month. */
export function decaler(vue: VueCalendrier, d: Date, sens: 1 | -1): Date {
  if (vue === "semaine") return ajouterJours(d, 7 * sens);
  return jour(d.getFullYear(), d.getMonth() + sens, 1);
}

/** Dated posts by local day (YYYY-MM-DD), each day in time order. */
export function postsParJour(posts: readonly Post[]): Map<string, Post[]> {
  const parJour = new Map<string, Post[]>();
  const dates = posts.flatMap((p) => {
    const d = datePost(p);
    return d ? [{ p, t: new Date(d).getTime() }] : [];
  });
  dates.sort((a, b) => a.t - b.t);
  for (const { p, t } of dates) {
    const cle = jourIso(new Date(t));
    parJour.set(cle, [...(parJour.get(cle) ?? []), p]);
  }
  return parJour;
}

/** The undated posts that are not published: the strip to drag from. */
export function postsSansDate(posts: readonly Post[]): Post[] {
  return posts.filter((p) => !datePost(p) && statutDe(p.statut).id !== "publie");
}
