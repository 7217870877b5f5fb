// Which attachments of a mail are taken for supplier invoices, the amount a mail's text announces,
// and the fingerprint that files a file once.
import { describe, expect, test } from "vitest";
import type { PieceTri } from "../../donnees/typesNatifs";
import { empreinteSha256, montantDansTexte, raisonFacture } from "./factures";

const piece = (nom: string, type_mime = "application/pdf", base64: string | null = "JVBERg=="): PieceTri => ({
  index: 0,
  nom,
  type_mime,
  taille: 10,
  base64,
});
const mail = (objet: string, texte = "") => ({ objet, texte });

describe("raisonFacture", () => {
  test.each([
    ["an XML file, whatever the mail says", mail("Bonjour"), piece("flux.XML", "application/octet-stream"), "donnees"],
    ["a file typed as XML", mail("Bonjour"), piece("donnees", "text/xml"), "donnees"],
    ["a PDF named as an invoice", mail("Bonjour"), piece("Facture-2025-12.pdf"), "nom"],
    ["a PDF named as a quote, even in a mail about an invoice", mail("Votre facture"), piece("devis-2025.pdf"), null],
    ["a scan in a mail whose subject speaks of an invoice", mail("Votre facture n° 12"), piece("scan.pdf"), "mail"],
    [
      "a scan in a mail whose text speaks of an invoice",
      mail("Document", "Veuillez trouver ci-joint notre invoice."),
      piece("scan.pdf"),
      "mail",
    ],
    ["a scan in a mail whose subject also speaks of a quote", mail("Votre devis et facture"), piece("scan.pdf"), null],
    [
      "an invoice word only in the quoted reply",
      mail("Re: bonjour", "Merci !\n\nLe 3 mars, Léa a écrit :\n> la facture suit"),
      piece("scan.pdf"),
      null,
    ],
    ["a picture", mail("Votre facture"), piece("photo.jpg", "image/jpeg"), null],
    ["an attachment without its content", mail("Votre facture"), piece("facture.pdf", "application/pdf", null), null],
    ["the word avoir alone, not inside another", mail("Votre avoir"), piece("scan.pdf"), "mail"],
    ["avoir inside a word is not an invoice word", mail("Pouvoir d'achat"), piece("scan.pdf"), null],
  ])("%s", (_cas, m, p, attendu) => {
    expect(raisonFacture(m, p)).toBe(attendu);
  });
});

describe("montantDansTexte", () => {
  test.each([
    ["Montant TTC : 1 234,50 €", 1234.5],
    ["Montant TTC : 1\u00a0234,50\u00a0€", 1234.5],
    ["Total : 12.500 €", 12500],
    ["Total : 12.50 €", 12.5],
    ["Total 0,00 €", null],
    ["Net à payer : 1.234,56 EUR", 1234.56],
    ["Le montant à payer est de 89 euros.", 89],
    ["Amount due: €45.00 eur", 45],
    ["Total TTC = 2 400 €", 2400],
    ["À régler : 310,2 €", 310.2],
    ["Merci pour votre commande de 3 articles.", null],
    ["Total : 10 000 000 €", null],
    ["Total : 9 999 999,99 €", 9999999.99],
    ["Bonjour,\nmerci.\n\nLe 2 mars, Léa a écrit :\n> Total : 50 €", null],
  ])("%s", (texte, attendu) => {
    expect(montantDansTexte(texte)).toBe(attendu);
  });
});

test("the fingerprint is the SHA-256 of the bytes in lower-case hexadecimal", async () => {
  expect(await empreinteSha256(new TextEncoder().encode("abc"))).toBe("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
});
