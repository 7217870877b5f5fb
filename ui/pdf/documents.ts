// The document builders of the sales and finance pages.
export { bibliothequePdf, chargerPdf, PAS_PRET, type BibliothequePdf } from "./bibliotheque";
export { pdfFacture, mentionsDocument, type DocumentPdf, type EntreprisePdf } from "./facture";
export { pdfRapport, pdfRapportPret, type DonneesRapport } from "./rapport";
export { couleurRvb, datePdf, montantPdf } from "./formats";
export { exporterCsv } from "./csv";
