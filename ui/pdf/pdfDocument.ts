// A sales document's PDF as it leaves the program: built with its note (and the online payment line of
// an invoice that has a link), as base64 for a mail attachment, or saved where the user chooses.
import type { jsPDF } from "jspdf";
import { nomPdfDocument } from "../ventes/documents";
import { chargerPdf } from "./bibliotheque";
import { enregistrerFichier } from "./enregistrer";
import { pdfFacture, type DocumentPdf, type EntreprisePdf } from "./facture";

export type DocumentAImprimer = DocumentPdf & { type: string; numero: string; client_nom: string; lien_paiement?: string | null };

export async function construirePdfDocument(entreprise: EntreprisePdf, document: DocumentAImprimer): Promise<jsPDF> {
  await chargerPdf();
  const lien = document.type === "facture" && document.lien_paiement ? `Payer en ligne par carte : ${document.lien_paiement}` : "";
  const note = [document.note ?? "", lien].filter((x) => x !== "").join("\n");
  return pdfFacture(entreprise, { ...document, note });
}

export async function pdfDocumentBase64(entreprise: EntreprisePdf, document: DocumentAImprimer): Promise<string> {
  const adresse = (await construirePdfDocument(entreprise, document)).output("datauristring");
  return adresse.slice(adresse.indexOf(",") + 1);
}

/** The chosen path, or null when the save dialog was cancelled. */
export async function enregistrerPdfDocument(entreprise: EntreprisePdf, document: DocumentAImprimer): Promise<string | null> {
  return enregistrerFichier({
    nom: nomPdfDocument(document),
    base64: await pdfDocumentBase64(entreprise, document),
    filtre: { name: "PDF", extensions: ["pdf"] },
    ouvrir: true,
  });
}
