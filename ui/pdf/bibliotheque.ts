// The PDF library and its table plug-in, loaded on demand (they are large) and once per window,
// with the embedded fonts every document uses (Liberation Sans: Helvetica's metrics, with the Latin
// alphabets of Europe and Vietnam, Greek, Cyrillic and the common signs).
import type { jsPDF } from "jspdf";
import type { UserOptions } from "jspdf-autotable";
import regulier from "../assets/pdf/LiberationSans-Regular.ttf?inline";
import gras from "../assets/pdf/LiberationSans-Bold.ttf?inline";
import { remplacerLettresAbsentes } from "./lettresAbsentes";

export interface BibliothequePdf {
  Document: typeof jsPDF;
  tableau: (document: jsPDF, options: UserOptions) => void;
}

export const PAS_PRET = "Le PDF finit de se préparer, réessaie dans une seconde.";
export const POLICE = "Vestrio";

let promesse: Promise<BibliothequePdf> | null = null;
let chargee: BibliothequePdf | null = null;

export function chargerPdf(): Promise<BibliothequePdf> {
  if (!promesse) {
    promesse = Promise.all([import("jspdf"), import("jspdf-autotable")]).then(
      ([{ jsPDF }, { autoTable }]) => {
        chargee = { Document: jsPDF, tableau: autoTable };
        return chargee;
      },
      (erreur: unknown) => {
        promesse = null;
        throw erreur;
      },
    );
  }
  return promesse;
}

export function bibliothequePdf(): BibliothequePdf {
  if (!chargee) throw new Error(PAS_PRET);
  return chargee;
}

const base64 = (adresse: string) => adresse.slice(adresse.indexOf(",") + 1);

/** The packaged font files (name → base64) that every document embeds. */
export const POLICES_EMBARQUEES: Record<string, string> = {
  "LiberationSans-Regular.ttf": base64(regulier),
  "LiberationSans-Bold.ttf": base64(gras),
};

export interface FichierPolice {
  nom: string;
  base64: string;
}

/** The regular face (a name holding "regular", else neither "bold" nor "gras") and the bold one of a font list. */
export function choisirPolices(liste: Record<string, string>): { normal: FichierPolice; gras: FichierPolice } | null {
  const noms = Object.keys(liste);
  const a = (nom: string, mot: RegExp) => mot.test(nom.toLowerCase());
  const normal = noms.find((n) => a(n, /regular/)) ?? noms.find((n) => !a(n, /bold|gras/));
  const grasse = noms.find((n) => a(n, /bold|gras/));
  return normal && grasse ? { normal: { nom: normal, base64: liste[normal] }, gras: { nom: grasse, base64: liste[grasse] } } : null;
}

function policesDocument(): { normal: FichierPolice; gras: FichierPolice } {
  const polices = choisirPolices(POLICES_EMBARQUEES);
  if (!polices) throw new Error("Polices des documents introuvables.");
  return polices;
}

/** A new document in millimetres (A4, or the given width and height), portrait unless asked, with the embedded fonts. */
export function nouveauPdf(
  format: "a4" | [number, number] = "a4",
  orientation: "portrait" | "landscape" = "portrait",
): { doc: jsPDF; tableau: BibliothequePdf["tableau"] } {
  const { Document, tableau } = bibliothequePdf();
  const doc = new Document({ unit: "mm", format, orientation, putOnlyUsedFonts: true, compress: true });
  const { normal, gras: grasse } = policesDocument();
  doc.addFileToVFS(normal.nom, normal.base64);
  doc.addFileToVFS(grasse.nom, grasse.base64);
  doc.addFont(normal.nom, POLICE, "normal");
  doc.addFont(grasse.nom, POLICE, "bold");
  doc.setFont(POLICE, "normal");
  remplacerLettresAbsentes(doc);
  return { doc, tableau };
}

/** Where the last table drawn on the document ended. */
export function finTableau(doc: jsPDF): number {
  return (doc as unknown as { lastAutoTable?: { finalY?: number } }).lastAutoTable?.finalY ?? 0;
}
