// Hostile files: each is read to "no data" (or to its invoice) without ever holding more than a
// bounded amount of memory. The process's peak resident size is read before and after each file.
import { randomBytes } from "node:crypto";
import { deflateSync } from "node:zlib";
import { beforeAll, describe, expect, test } from "vitest";
import { bombeZlib } from "../../tests/bombeZlib";
import { pdfFactice } from "../../tests/pdfFactice";
import { chargerPdf } from "../../pdf/bibliotheque";
import { pdfFacturX } from "../../pdf/exportFacture";
import { FIRME, facture } from "../../pdf/facturX.exemples";
import { lireFactureRecue, xmlDansPdf, type DonneesFacture } from ".";

const MEBI = 1 << 20;
/** What a read may add to the process's peak: far below the gigabyte a bomb would take. */
const PIC_AUTORISE = 160 * MEBI;
const ENTETE_CII =
  `<?xml version="1.0"?><rsm:CrossIndustryInvoice ` + `xmlns:rsm="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100">`;
const utf8 = (texte: string) => new TextEncoder().encode(texte);

let facturX: Uint8Array;
beforeAll(async () => {
  await chargerPdf();
  facturX = await pdfFacturX(FIRME, facture(3), null);
});

const picResident = () => process.resourceUsage().maxRSS * 1024;

async function lireSous(nom: string, octets: () => Uint8Array, type = ""): Promise<DonneesFacture> {
  const fichier = octets();
  const avant = picResident();
  const lu = await lireFactureRecue(nom, fichier, type);
  expect(picResident() - avant).toBeLessThan(PIC_AUTORISE);
  return lu;
}

const XXE = `<?xml version="1.0"?>
<!DOCTYPE Invoice [ <!ENTITY xxe SYSTEM "file:///etc/passwd"> ]>
<Invoice xmlns="urn:oasis:names:specification:ubl:schema:xsd:Invoice-2" xmlns:cbc="urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2"><cbc:ID>&xxe;</cbc:ID></Invoice>`;
const RIRES =
  `<?xml version="1.0"?>
<!DOCTYPE lolz [<!ENTITY lol ` +
  `"lol">${Array.from({ length: 9 }, (_, i) => `<!ENTITY lol${i + 1} "${`&lol${i || ""};`.repeat(10)}">`).join("")}]>
<rsm:CrossIndustryInvoice ` +
  `xmlns:rsm="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"><rsm:ExchangedDocument><ID>` +
  `&lol9;</ID></rsm:ExchangedDocument></rsm:CrossIndustryInvoice>`;

describe("fichiers hostiles", () => {
  test.each<[string, string, string, () => Uint8Array]>([
    [
      "bombe de 1 Go de zéros dans un flux joint",
      "bombe.pdf",
      "pdf",
      () => pdfFactice([{ entrees: "/Type /EmbeddedFile /Filter /FlateDecode", donnees: bombeZlib("", 1024, 0) }]),
    ],
    [
      "bombe de 1 Go commençant comme une facture CII",
      "bombe-cii.pdf",
      "pdf",
      () => pdfFactice([{ entrees: "/Type /EmbeddedFile /Filter /FlateDecode", donnees: bombeZlib(ENTETE_CII, 1024, 0x20) }]),
    ],
    ["XML à entité externe", "xxe.xml", "autre", () => utf8(XXE)],
    ["XML à milliard de rires", "rires.xml", "autre", () => utf8(RIRES)],
    [
      "les mêmes dans un PDF",
      "dtd.pdf",
      "pdf",
      () =>
        pdfFactice([
          { entrees: "/Type /EmbeddedFile", donnees: XXE },
          { entrees: "/Type /EmbeddedFile", donnees: RIRES },
        ]),
    ],
    [
      "Factur-X tronqué au milieu de son XML",
      "tronque.pdf",
      "pdf",
      () => {
        const fin = Buffer.from(facturX).lastIndexOf("</ram:SpecifiedTradeProduct>");
        return facturX.subarray(0, fin);
      },
    ],
    [
      "flux compressé tronqué",
      "coupe.pdf",
      "pdf",
      () =>
        pdfFactice([
          {
            entrees: "/Type /EmbeddedFile /Filter /FlateDecode",
            donnees: deflateSync(utf8(ENTETE_CII + "<a/>".repeat(5000))).subarray(0, 300),
          },
        ]),
    ],
    [
      "XML ni CII ni UBL",
      "commande.xml",
      "autre",
      () => utf8(`<?xml version="1.0"?><Order xmlns="urn:oasis:names:specification:ubl:schema:xsd:Order-2"><ID>7</ID></Order>`),
    ],
    ["XML mal formé", "casse.xml", "autre", () => utf8(`<Invoice><ID>1</Invoice>`)],
    ["fichier de 0 octet nommé .pdf", "vide.pdf", "pdf", () => new Uint8Array(0)],
    ["fichier de 0 octet nommé .xml", "vide.xml", "autre", () => new Uint8Array(0)],
    [
      "PDF de 16 Mo sans facture",
      "gros.pdf",
      "pdf",
      () =>
        pdfFactice([
          { entrees: "/Filter /FlateDecode", donnees: randomBytes(8 * MEBI) },
          { entrees: "", donnees: randomBytes(8 * MEBI) },
        ]),
    ],
    ["PDF de 15 Mo de dictionnaires jamais fermés", "ouverts.pdf", "pdf", () => utf8(`%PDF-1.7\n${"obj<<".repeat((15 * MEBI) / 5)}`)],
  ])("%s (%s) : format %s, rien de lu", async (_cas, nom, format, octets) => {
    const lu = await lireSous(nom, octets);
    expect(lu).toMatchObject({ format, lu_auto: false, numero: "", fournisseur_nom: "", montant_ttc: 0, lignes: [] });
  });

  test(
    "chaque octet décompressé compte dans le plafond du fichier : après quatre flux arrêtés à " + "50 Mo, plus rien n'est décompressé",
    async () => {
      const compresse = "/Type /EmbeddedFile /Filter /FlateDecode";
      const bombe = { entrees: compresse, donnees: bombeZlib(ENTETE_CII, 64, 0x20) };
      const xml = (await xmlDansPdf(facturX))?.xml ?? "";
      const fichier = (bombes: number) =>
        pdfFactice([...Array(bombes).fill(bombe), { entrees: compresse, donnees: deflateSync(utf8(xml)) }]);
      expect(await lireSous("trois-bombes.pdf", () => fichier(3))).toMatchObject({ format: "facturx", lu_auto: true });
      expect(await lireSous("quatre-bombes.pdf", () => fichier(4))).toMatchObject({ format: "pdf", lu_auto: false });
    },
  );

  test("PDF de 16 Mo dont la facture est après 16 Mo de flux aléatoires : lu", async () => {
    const lu = await lireSous("gros-facturx.pdf", () => {
      const bruit = pdfFactice([
        { entrees: "/Filter /FlateDecode", donnees: randomBytes(8 * MEBI) },
        { entrees: "", donnees: randomBytes(8 * MEBI) },
      ]);
      return new Uint8Array(Buffer.concat([Buffer.from(bruit), Buffer.from(facturX)]));
    });
    expect(lu).toMatchObject({ format: "facturx", lu_auto: true, numero: "F2026-014", fournisseur_nom: FIRME.raison_sociale });
  });
});
