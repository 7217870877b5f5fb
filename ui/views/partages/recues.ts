// What the mail sorting shares with the received invoices page when it files a supplier invoice: the
// supplier's name as both compare it, and a due date counted in days.
import { jourIso, sansAccents } from "../../kit";

export function normaliserFournisseur(nom: string): string {
  return sansAccents(nom)
    .replace(/\(exemple[^)]*\)?/g, " ")
    .replace(/[^a-z0-9]+/g, " ")
    .trim();
}

/** The local date `n` days after `jour`, counted from that day's local noon. */
export function ajouterJours(jour: string, n: number): string {
  const [a, m, j] = jour.split("-").map(Number);
  return jourIso(new Date(a, m - 1, j + n, 12));
}
