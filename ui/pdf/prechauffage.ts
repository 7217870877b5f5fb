// The first document PDF a window builds pays for loading the PDF library, reading the embedded fonts
// and the builder's first run. This builds one small invoice that nobody sees, so that the cost falls
// in an idle moment after the firm opens and not on the first PDF asked for.
import { construirePdfDocument, type DocumentAImprimer } from "./pdfDocument";

// An invoice with what a real one brings: an address, accented words, two VAT rates, a discount, a note.
const FIRME = { nom: "Vestrio", adresse: "1 rue de l'Église\n69001 Lyon", tva_applicable: true };
const DOCUMENT: DocumentAImprimer = {
  type: "facture",
  numero: "F0000-000",
  client_nom: "Client",
  client_adresse: "2 place Bellecour, 69002 Lyon",
  date_emission: "2026-01-05",
  echeance: "2026-02-04",
  note: "Merci de votre confiance.",
  remise: 5,
  lignes: [
    { designation: "Coffret « découverte »", quantite: 2, prix_ht: 12.5, tva: 20 },
    { designation: "Thé vert", quantite: 1, prix_ht: 8, tva: 5.5 },
  ],
  total_ht: 33,
  total_tva: 5.2,
  total_ttc: 38.2,
};

/** Builds and writes out one throwaway invoice; its bytes are dropped. */
export async function prechaufferPdf(): Promise<void> {
  (await construirePdfDocument(FIRME, DOCUMENT)).output("arraybuffer");
}
