// Reading a spreadsheet export: its bytes to text, its text to rows of cells, its headers to a form
// that compares across accents, case and punctuation.
import { sansAccents } from "../../../kit/texte";
import { decoderWindows1252 } from "./windows1252";

const REMPLACEMENT = "\uFFFD";

/** The file's text: UTF-8 when it is valid UTF-8, Windows-1252 otherwise. Refuses a file that is not text. */
export async function decoderFichier(fichier: Blob): Promise<string> {
  const octets = new Uint8Array(await fichier.arrayBuffer());
  if (octets.includes(0)) {
    throw new Error("Ce fichier n'est pas un texte CSV : enregistre-le au format CSV puis réessaie.");
  }
  const utf8 = new TextDecoder("utf-8").decode(octets);
  return utf8.includes(REMPLACEMENT) ? decoderWindows1252(octets) : utf8;
}

const SEPARATEURS = [";", ",", "\t"] as const;

function separateur(texte: string): string {
  const fin = texte.indexOf("\n");
  const premiere = (fin < 0 ? texte : texte.slice(0, fin)).replace(/\r$/, "");
  let meilleur: string = SEPARATEURS[0];
  let morceaux = 0;
  for (const s of SEPARATEURS) {
    const n = premiere.split(s).length;
    if (n > morceaux) {
      meilleur = s;
      morceaux = n;
    }
  }
  return meilleur;
}

/** Rows of trimmed cells; blank rows (separators only included) are left out. */
export function lireCsv(texte: string): string[][] {
  const source = texte.startsWith("\uFEFF") ? texte.slice(1) : texte;
  const sep = separateur(source);
  const lignes: string[][] = [];
  let ligne: string[] = [];
  let cellule = "";
  let guillemets = false;
  const finirLigne = () => {
    ligne.push(cellule);
    cellule = "";
    if (ligne.some((c) => c.trim() !== "")) lignes.push(ligne.map((c) => c.trim()));
    ligne = [];
  };
  for (let i = 0; i < source.length; i++) {
    const c = source[i];
    if (guillemets) {
      if (c === '"' && source[i + 1] === '"') {
        cellule += '"';
        i++;
      } else if (c === '"') {
        guillemets = false;
      } else {
        cellule += c;
      }
    } else if (c === '"') {
      guillemets = true;
    } else if (c === sep) {
      ligne.push(cellule);
      cellule = "";
    } else if (c === "\n" || c === "\r") {
      if (c === "\r" && source[i + 1] === "\n") i++;
      finirLigne();
    } else {
      cellule += c;
    }
  }
  finirLigne();
  return lignes;
}

/** A header's comparison form: no accents, lower case, every run of other characters one space. */
export function normaliserEntete(texte: string): string {
  return sansAccents(texte)
    .replace(/[^a-z0-9]+/g, " ")
    .trim();
}
