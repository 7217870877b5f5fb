// Calendar days as YYYY-MM-DD texts, read at noon local time to stay clear of clock changes.
import { jourIso } from "../../kit/format";

export function lireJour(jour: string): Date {
  const [a, m, j] = jour.slice(0, 10).split("-").map(Number);
  return new Date(a, (m || 1) - 1, j || 1, 12);
}

export function ajouterJours(jour: string, n: number): string {
  const d = lireJour(jour);
  d.setDate(d.getDate() + n);
  return jourIso(d);
}

export function dernierJourDuMois(annee: number, mois: number): number {
  return new Date(annee, mois + 1, 0, 12).getDate();
}

export function estFinDeMois(jour: string): boolean {
  const d = lireJour(jour);
  return d.getDate() === dernierJourDuMois(d.getFullYear(), d.getMonth());
}

/** Adds n months keeping the day number, clamped to the target month; `finDeMois` gives its last day. */
export function ajouterMois(jour: string, n: number, finDeMois = false): string {
  const d = lireJour(jour);
  const cible = new Date(d.getFullYear(), d.getMonth() + n, 1, 12);
  const fin = dernierJourDuMois(cible.getFullYear(), cible.getMonth());
  cible.setDate(finDeMois ? fin : Math.min(d.getDate(), fin));
  return jourIso(cible);
}

/** Whole days from a to b (b − a). */
export function ecartJours(a: string, b: string): number {
  return Math.round((lireJour(b).getTime() - lireJour(a).getTime()) / 86_400_000);
}

export function premierDuMois(jour: string): string {
  return `${jour.slice(0, 7)}-01`;
}

/** The Monday of the day's week. */
export function lundiDe(jour: string): string {
  const d = lireJour(jour);
  return ajouterJours(jour, -((d.getDay() + 6) % 7));
}
