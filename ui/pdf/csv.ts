// CSV files as spreadsheets read them: UTF-8 with a byte-order mark, quoted cells, ";" and CR LF.
import { base64DeTexte } from "../donnees/fichiers";
import { enregistrerFichier } from "./enregistrer";

export type CelluleCsv = string | number | null | undefined;

export function texteCsv(lignes: CelluleCsv[][]): string {
  const rangs = lignes.map((ligne) =>
    ligne.map((cellule) => `"${(cellule === null || cellule === undefined ? "" : String(cellule)).replace(/"/g, '""')}"`).join(";"),
  );
  return `\uFEFF${rangs.join("\r\n")}`;
}

/** Asks where to save and writes the table; resolves with the path, or null when cancelled. */
export function exporterCsv(nomParDefaut: string, lignes: CelluleCsv[][]): Promise<string | null> {
  return enregistrerFichier({
    nom: nomParDefaut,
    base64: base64DeTexte(texteCsv(lignes)),
    filtre: { name: "CSV", extensions: ["csv"] },
  });
}
