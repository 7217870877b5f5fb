// @vitest-environment node
import "../tests/fuseauParis";
import { describe, expect, test } from "vitest";
import { construirePdfDocument, pdfDocumentBase64, type DocumentAImprimer } from "./pdfDocument";
import { relirePdf } from "./lecturePdf";

const FIRME = { nom: "Pelvarin", tva_applicable: true, theme: { accent: "#E2263B" } };
const DOC: DocumentAImprimer = {
  type: "facture",
  numero: "F2026-004",
  client_nom: "Atelier Lune",
  date_emission: "2026-03-14",
  note: "Merci !",
  lignes: [{ designation: "Savon", quantite: 2, prix_ht: 5, tva: 20 }],
  remise: 0,
  total_ht: 10,
  total_tva: 2,
  total_ttc: 12,
};
const plat = (t: string) => t.replace(/\s+/g, " ");

describe("PDF d'un document", () => {
  // document, words its text layer has, words it must not have
  test.each([
    [
      "un avoir dit AVOIR dans son texte",
      { ...DOC, type: "avoir", numero: "AV-2026-001", total_ttc: -12 },
      ["AVOIR", "AVOIR POUR", "N° AV-2026-001"],
      ["FACTURE", "FACTURÉ À"],
    ],
    [
      "une facture avec un lien de paiement le note",
      { ...DOC, lien_paiement: "https://paiement.vestrio.test/l1" },
      ["FACTURE", "Merci !", "Payer en ligne par carte : https://paiement.vestrio.test/l1"],
      ["AVOIR"],
    ],
    [
      "un devis ne porte pas le lien",
      { ...DOC, type: "devis", lien_paiement: "https://paiement.vestrio.test/l1" },
      ["DEVIS"],
      ["Payer en ligne"],
    ],
  ])("%s", async (_nom, document, presents, absents) => {
    const texte = plat(relirePdf(await construirePdfDocument(FIRME, document)).texte);
    for (const mot of presents) expect(texte).toContain(mot);
    for (const mot of absents) expect(texte).not.toContain(mot);
  });

  test("les octets en base64 sont ceux du PDF", async () => {
    const octets = Buffer.from(await pdfDocumentBase64(FIRME, DOC), "base64");
    expect(octets.subarray(0, 5).toString()).toBe("%PDF-");
    expect(octets.subarray(-6).toString()).toContain("%%EOF");
  });
});
