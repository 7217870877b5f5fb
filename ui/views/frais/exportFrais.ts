// The month's expense export for the accountant: its notes, the table, the CSV text and the names
// of the receipts inside the archive.
import { extensionDe } from "../../donnees/fichiers";
import { arrondiCents, retirerAccents, virgule } from "../../kit";
import { kmTrajet, libelleCategorie, MOYENS_REMBOURSEMENT, statutFrais } from "./modele";
import type { NoteFrais } from "../../donnees/lignes";

/** A file-name slug: accents dropped, other characters made "-", lower case; "x" when empty. */
export function slugNom(texte: string): string {
  const s = retirerAccents(texte)
    .replace(/[^A-Za-z0-9_.-]+/g, "-")
    .replace(/^-+|-+$/g, "")
    .toLowerCase();
  return s || "x";
}

export const moisDe = (jour: string): string => jour.slice(0, 7);

/** The current month and every month holding a validated or reimbursed note, newest first. */
export function moisProposes(notes: readonly NoteFrais[], aujourdhui: string): string[] {
  const mois = new Set([moisDe(aujourdhui), ...notes.filter(exportable).map((n) => moisDe(n.date))]);
  return [...mois].sort().reverse();
}

const exportable = (n: NoteFrais) => n.statut === "validee" || n.statut === "remboursee";

export function notesDuMois(notes: readonly NoteFrais[], mois: string): NoteFrais[] {
  return notes.filter((n) => exportable(n) && moisDe(n.date) === mois).sort((a, b) => a.date.localeCompare(b.date));
}

/** "tickets/<date>_<person>_<amount>_<k>.<extension>". */
export function nomTicket(note: NoteFrais, personne: string, k: number): string {
  return (
    `tickets/${note.date}_${slugNom(personne)}_${virgule(arrondiCents(Number(note.montant_ttc) || 0))}_${k}.` +
    `${extensionDe(note.justificatif ?? "", "jpg")}`
  );
}

export const COLONNES_EXPORT = [
  "Date",
  "Personne",
  "Type",
  "Catégorie",
  "Motif",
  "Client / affaire",
  "Commerçant",
  "Trajet",
  "Km",
  "Puissance (CV)",
  "Montant TTC",
  "TVA",
  "Montant HT",
  "Statut",
  "Validée le",
  "Remboursée le",
  "Moyen",
  "Ticket",
];

export type CelluleExport = string | number;

/** The table: one row per note with its receipt cell, then an empty row and the totals. */
export function tableauExport(
  notes: readonly NoteFrais[],
  nomPersonne: (id: string) => string,
  nomContact: (id: string | null) => string,
  tickets: readonly string[],
): CelluleExport[][] {
  const rangs: CelluleExport[][] = [COLONNES_EXPORT];
  notes.forEach((n, i) => {
    const ttc = arrondiCents(Number(n.montant_ttc) || 0);
    const tva = arrondiCents(Number(n.tva) || 0);
    rangs.push([
      n.date,
      nomPersonne(n.user_id),
      n.type === "km" ? "Indemnités km" : "Dépense",
      libelleCategorie(n.categorie),
      n.motif ?? "",
      [nomContact(n.contact_id), n.affaire].filter(Boolean).join(" · "),
      n.marchand ?? "",
      n.type === "km" ? `${n.depart} → ${n.arrivee}${n.aller_retour ? " (aller-retour)" : ""}` : "",
      n.type === "km" ? kmTrajet(n) : "",
      n.type === "km" ? (n.cv ?? "") : "",
      ttc,
      tva,
      arrondiCents(ttc - tva),
      statutFrais(n).label,
      n.traitee_le ? n.traitee_le.slice(0, 10) : "",
      n.rembourse_le ?? "",
      n.rembourse_moyen ? (MOYENS_REMBOURSEMENT[n.rembourse_moyen] ?? n.rembourse_moyen) : "",
      tickets[i] ?? "",
    ]);
  });
  const total = (f: (n: NoteFrais) => number) => arrondiCents(notes.reduce((t, n) => t + (Number(f(n)) || 0), 0));
  rangs.push([], ["Total", "", "", "", "", "", "", "", "", "", total((n) => n.montant_ttc), total((n) => n.tva)]);
  return rangs;
}

/** CSV with a byte-order mark, CR LF, ";" and quoted cells; numbers with a decimal comma. */
export function csvExport(rangs: readonly (readonly CelluleExport[])[]): string {
  const cellule = (v: CelluleExport) => `"${(typeof v === "number" ? virgule(v) : v).replace(/"/g, '""')}"`;
  return `\uFEFF${rangs.map((r) => r.map(cellule).join(";")).join("\r\n")}`;
}
