// Register tickets and closures on an 80 mm roll: the printable blocks they are made of, and their
// PDF, as high as its blocks need and never below 80 mm.
import type { jsPDF } from "jspdf";
import { chargerPdf, nouveauPdf, POLICE } from "./bibliotheque";
import { enregistrerFichier } from "./enregistrer";

/** One line of a ticket or a closure. */
export interface Bloc {
  g?: string;
  d?: string;
  gras?: boolean;
  centre?: boolean;
  petit?: boolean;
  grand?: boolean;
  /** A dashed rule, nothing else. */
  trait?: boolean;
}

const LARGEUR = 80;
const MARGE = 5;
const DROITE = LARGEUR - MARGE;
const HAUTEUR_LIGNE = 0.45;
const INTER_BLOC = 1.2;
const TRAIT = 4;

const taille = (b: Bloc) => (b.grand ? 11 : b.petit ? 7.5 : 9);
// The French number format's no-break spaces and the minus sign, in their plain forms.
const simple = (t: string) => t.replace(/[\u00a0\u202f]/g, " ").replace(/\u2212/g, "-");

function lignes(doc: jsPDF, b: Bloc): string[] {
  doc.setFont(POLICE, b.gras ? "bold" : "normal");
  doc.setFontSize(taille(b));
  const texte = simple(b.g ?? "");
  return texte === "" ? [""] : (doc.splitTextToSize(texte, b.d === undefined ? 70 : 48) as string[]);
}

export function pdfTicketSync(blocs: Bloc[]): jsPDF {
  const mesure = nouveauPdf([LARGEUR, LARGEUR]).doc;
  const hauteur = blocs.reduce((h, b) => h + (b.trait ? TRAIT : lignes(mesure, b).length * taille(b) * HAUTEUR_LIGNE + INTER_BLOC), 12);
  const { doc } = nouveauPdf([LARGEUR, Math.max(LARGEUR, hauteur)]);
  let y = 8;
  for (const b of blocs) {
    if (b.trait) {
      doc.setLineDashPattern([0.8, 0.8], 0);
      doc.setDrawColor(0, 0, 0);
      doc.line(MARGE, y, DROITE, y);
      y += TRAIT;
      continue;
    }
    const morceaux = lignes(doc, b);
    const pas = taille(b) * HAUTEUR_LIGNE;
    doc.setTextColor(0, 0, 0);
    morceaux.forEach((l, k) => doc.text(l, b.centre ? LARGEUR / 2 : MARGE, y + k * pas, { align: b.centre ? "center" : "left" }));
    if (b.d !== undefined) doc.text(simple(b.d), DROITE, y, { align: "right" });
    y += morceaux.length * pas + INTER_BLOC;
  }
  return doc;
}

export async function pdfTicket(blocs: Bloc[]): Promise<jsPDF> {
  await chargerPdf();
  return pdfTicketSync(blocs);
}

export async function pdfTicketBase64(blocs: Bloc[]): Promise<string> {
  const uri = (await pdfTicket(blocs)).output("datauristring");
  return uri.slice(uri.indexOf(",") + 1);
}

/** Asks where to save the PDF, writes it and opens it; a cancelled dialog does nothing. */
export async function enregistrerPdfTicket(blocs: Bloc[], nom: string): Promise<void> {
  await enregistrerFichier({ nom, base64: await pdfTicketBase64(blocs), filtre: { name: "PDF", extensions: ["pdf"] }, ouvrir: true });
}
