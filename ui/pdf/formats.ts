// Amounts, dates and colours as the PDF builders print them.
import { midiDuJour } from "../kit/format";

const MONTANT = new Intl.NumberFormat("fr-FR", { minimumFractionDigits: 2, maximumFractionDigits: 2 });
const DATE = new Intl.DateTimeFormat("fr-FR", { day: "2-digit", month: "2-digit", year: "numeric" });

export function montantPdf(montant: unknown): string {
  const n = typeof montant === "number" && Number.isFinite(montant) ? montant : Number(montant);
  return `${MONTANT.format(Number.isFinite(n) ? n : 0).replace(/[\u00a0\u202f]/g, " ")} €`;
}

/** A day YYYY-MM-DD as dd/mm/yyyy, read at noon local time; empty for an empty value. */
export function datePdf(jour: string | null | undefined): string {
  return jour ? DATE.format(midiDuJour(jour)) : "";
}

export function couleurRvb(couleur: string): [number, number, number] {
  const hex = couleur.replace("#", "");
  return [0, 2, 4].map((i) => parseInt(hex.slice(i, i + 2), 16) || 0) as [number, number, number];
}
