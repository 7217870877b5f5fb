import "../../tests/fuseauParis";
import { spawnSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { deflateSync } from "node:zlib";
import { beforeAll, describe, expect, test } from "vitest";
import { pdfFactice } from "../../tests/pdfFactice";
import { chargerPdf } from "../../pdf/bibliotheque";
import { pdfFacturX } from "../../pdf/exportFacture";
import { FIRME, facture } from "../../pdf/facturX.exemples";
import { xmlCii } from "../cii";
import { formaterIban, ibanValide, lireFactureRecue, lireXmlFacture, profilFacture, sirenValide, xmlDansPdf } from ".";

const EXEMPLES = join(__dirname, "../../../../shared/validation/en16931/exemples");
const utf8 = (texte: string) => new TextEncoder().encode(texte);

beforeAll(async () => {
  await chargerPdf();
});

/** A minimal CII invoice; `vendeur` and `totaux` replace the seller's and the totals' children. */
function cii({ type = "380", guide = "urn:cen.eu:en16931:2017", vendeur = "", totaux = "", devise = "EUR", date = "20260305" } = {}) {
  const montants =
    totaux ||
    "<ram:TaxBasisTotalAmount>10</ram:TaxBasisTotalAmount><ram:TaxTotalAmount " +
      'currencyID="EUR">2</ram:TaxTotalAmount><ram:GrandTotalAmount>12</ram:GrandTotalAmount>';
  return (
    `<?xml version="1.0" encoding="UTF-8"?>
<rsm:CrossIndustryInvoice xmlns:rsm="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"
 xmlns:ram="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100"
 xmlns:udt="urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100">
 <rsm:ExchangedDocumentContext><ram:GuidelineSpecifiedDocumentContextParameter><ram:ID>${guide}</ram:ID>` +
    `</ram:GuidelineSpecifiedDocumentContextParameter></rsm:ExchangedDocumentContext>
 <rsm:ExchangedDocument><ram:ID>A-77</ram:ID><ram:TypeCode>${type}</ram:TypeCode>
  <ram:IssueDateTime><udt:DateTimeString format="102">${date}</udt:DateTimeString></ram:IssueDateTime></rsm:ExchangedDocument>
 <rsm:SupplyChainTradeTransaction>
  <ram:ApplicableHeaderTradeAgreement><ram:SellerTradeParty>` +
    `${vendeur || "<ram:Name>Brûlerie Tassin</ram:Name>"}</ram:SellerTradeParty>` +
    `</ram:ApplicableHeaderTradeAgreement>
  <ram:ApplicableHeaderTradeSettlement><ram:InvoiceCurrencyCode>${devise}</ram:InvoiceCurrencyCode>
   <ram:SpecifiedTradeSettlementHeaderMonetarySummation>` +
    `${montants}</ram:SpecifiedTradeSettlementHeaderMonetarySummation>
  </ram:ApplicableHeaderTradeSettlement>
 </rsm:SupplyChainTradeTransaction>
</rsm:CrossIndustryInvoice>`
  );
}

const UBL_FACTURE =
  `<?xml version="1.0" encoding="UTF-8"?>
<Invoice xmlns="urn:oasis:names:specification:ubl:schema:xsd:Invoice-2"
 xmlns:cac="urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2"
 xmlns:cbc="urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2">
 <cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0</cbc:CustomizationID>
 <cbc:ID>UBL-2026-9</cbc:ID>
 <cbc:IssueDate>2026-02-10</cbc:IssueDate>
 <cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>
 <cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>
 <cac:AccountingSupplierParty><cac:Party>
  <cbc:EndpointID schemeID="0009">73282932000074</cbc:EndpointID>
  <cac:PartyName><cbc:Name>Papeterie Morel</cbc:Name></cac:PartyName>
  <cac:PartyTaxScheme><cbc:CompanyID>FR 44 732829320</cbc:CompanyID></cac:PartyTaxScheme>
  <cac:PartyLegalEntity><cbc:RegistrationName>Papeterie Morel SARL</cbc:RegistrationName><cbc:CompanyID ` +
  `schemeID="0002">732829320</cbc:CompanyID></cac:PartyLegalEntity>
 </cac:Party></cac:AccountingSupplierParty>
 <cac:PaymentMeans><cbc:PaymentMeansCode>58</cbc:PaymentMeansCode><cbc:PaymentDueDate>2026-03-12</cbc:PaymentDueDate>
  <cac:PayeeFinancialAccount><cbc:ID>FR76 3000 6000 0112 3456 7890 ` +
  `189</cbc:ID><cac:FinancialInstitutionBranch><cbc:ID>AGRI ` +
  `FRPP</cbc:ID></cac:FinancialInstitutionBranch></cac:PayeeFinancialAccount>
 </cac:PaymentMeans>
 <cac:TaxTotal><cbc:TaxAmount currencyID="USD">9.99</cbc:TaxAmount></cac:TaxTotal>
 <cac:TaxTotal><cbc:TaxAmount currencyID="EUR">30.00</cbc:TaxAmount></cac:TaxTotal>
 <cac:LegalMonetaryTotal><cbc:LineExtensionAmount ` +
  `currencyID="EUR">150.00</cbc:LineExtensionAmount><cbc:TaxExclusiveAmount ` +
  `currencyID="EUR">150.00</cbc:TaxExclusiveAmount><cbc:PayableAmount ` +
  `currencyID="EUR">180.00</cbc:PayableAmount></cac:LegalMonetaryTotal>
 <cac:InvoiceLine><cbc:ID>1</cbc:ID><cbc:InvoicedQuantity ` +
  `unitCode="C62">3</cbc:InvoicedQuantity><cbc:LineExtensionAmount ` +
  `currencyID="EUR">150.00</cbc:LineExtensionAmount>
  <cac:Item><cbc:Name>Ramettes ` +
  `A4</cbc:Name><cac:ClassifiedTaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>20</cbc:Percent>` +
  `</cac:ClassifiedTaxCategory></cac:Item></cac:InvoiceLine>
</Invoice>`;

const UBL_AVOIR =
  `<?xml version="1.0" encoding="UTF-8"?>
<CreditNote xmlns="urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2"
 xmlns:cac="urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2"
 xmlns:cbc="urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2">
 <cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0</cbc:CustomizationID>
 <cbc:ID>AV-3</cbc:ID><cbc:IssueDate>2026-04-01</cbc:IssueDate><cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>
 <cac:AccountingSupplierParty><cac:Party><cac:PartyName><cbc:Name>Kaffee ` +
  `Rösterei</cbc:Name></cac:PartyName></cac:Party></cac:AccountingSupplierParty>
 <cac:TaxTotal><cbc:TaxAmount currencyID="EUR">2.00</cbc:TaxAmount></cac:TaxTotal>
 <cac:LegalMonetaryTotal><cbc:LineExtensionAmount currencyID="EUR">10.00</cbc:LineExtensionAmount></cac:LegalMonetaryTotal>
 <cac:CreditNoteLine><cbc:ID>1</cbc:ID><cbc:CreditedQuantity ` +
  `unitCode="KGM">2.5</cbc:CreditedQuantity><cbc:LineExtensionAmount ` +
  `currencyID="EUR">10.00</cbc:LineExtensionAmount>
  <cac:Item><cbc:Name>Café en grains</cbc:Name></cac:Item></cac:CreditNoteLine>
</CreditNote>`;

describe("Factur-X faits par nos propres factures", () => {
  test.each([
    ["de 3 lignes", 3],
    ["de 470 lignes", 470],
  ])("facture %s relue : fournisseur, montants, lignes, IBAN", async (_cas, n) => {
    const document = facture(n);
    const octets = await pdfFacturX(FIRME, document, null);
    const lu = await lireFactureRecue("F2026-014 (Factur-X).pdf", octets, "application/pdf");
    expect(lu).toMatchObject({
      format: "facturx",
      xml_nom: "factur-x.xml",
      lu_auto: true,
      profil: "EN 16931",
      type_document: "facture",
      fournisseur_nom: FIRME.raison_sociale,
      fournisseur_siren: "123456782",
      fournisseur_tva: "FR12123456789",
      numero: "F2026-014",
      date_facture: "2026-03-14",
      echeance: "2026-04-13",
      devise: "EUR",
      montant_ht: document.total_ht,
      tva: document.total_tva,
      montant_ttc: document.total_ttc,
      iban: FIRME.iban,
    });
    expect(lu.lignes).toHaveLength(n);
    expect(lu.lignes[0]).toEqual({ designation: "Coffret n° 1 — Łódź « spécial »", quantite: 1, montant_ht: 12.5, tva: 20 });
  });

  test("un avoir de nos ventes est relu comme avoir", async () => {
    const xml = xmlCii(FIRME, facture(2, { type: "avoir", numero: "AV2026-002" }), {
      numero: "F2026-014",
      date_emission: "2026-03-14",
    } as never);
    expect(lireXmlFacture(xml)).toMatchObject({ format: "cii", type_document: "avoir", numero: "AV2026-002" });
  });
});

describe("exemples officiels EN 16931", () => {
  const fichiers = readdirSync(EXEMPLES)
    .filter((f) => f.endsWith(".xml"))
    .sort();
  const champ = (xml: string, nom: string) => new RegExp(`<(?:\\w+:)?${nom}\\b[^>]*>([^<]*)<`).exec(xml)?.[1].trim();

  test.each(fichiers)("%s : lu en CII, numéro et total comme le fichier les écrit", async (nom) => {
    const octets = readFileSync(join(EXEMPLES, nom));
    const texte = octets.toString("utf8");
    const lu = await lireFactureRecue(nom, new Uint8Array(octets));
    expect(lu.format).toBe("cii");
    expect(lu.lu_auto).toBe(true);
    const document = texte.slice(texte.search(/<(\w+:)?ExchangedDocument>/));
    expect(lu.numero).toBe(champ(document, "ID"));
    expect(lu.montant_ttc).toBe(Number(champ(texte, "GrandTotalAmount")));
    expect(lu.fournisseur_nom).not.toBe("");
    expect(lu.lignes.length).toBe([...texte.matchAll(/<(\w+:)?IncludedSupplyChainTradeLineItem>/g)].length);
  });

  test("CII_example1 champ par champ", async () => {
    const lu = await lireFactureRecue("CII_example1.xml", new Uint8Array(readFileSync(join(EXEMPLES, "CII_example1.xml"))));
    expect(lu).toMatchObject({
      profil: "EN 16931",
      numero: "12115118",
      date_facture: "2015-01-09",
      type_document: "facture",
      devise: "EUR",
    });
    expect(lu.lignes[0]).toEqual({ designation: "PATAT FRITES 10MM 10KG", quantite: 2, montant_ht: 19.9, tva: 6 });
  });

  test.each([
    ["XRechnung-O.xml", "EN 16931"],
    ["CII_business_example_02.xml", "urn:ferd:CrossIndustryDocument:invoice:1"],
  ])("%s : profil %j", async (nom, profil) => {
    const lu = await lireFactureRecue(nom, new Uint8Array(readFileSync(join(EXEMPLES, nom))));
    expect(lu.profil).toBe(profil);
  });
});

describe("Factur-X d'un autre outil", () => {
  test("pièce jointe ajoutée par qpdf (flux compressé, sous-type en minuscules) : lue", async () => {
    const sortie = join(mkdtempSync(join(tmpdir(), "vestrio-recue-")), "qpdf.pdf");
    const r = spawnSync(
      "qpdf",
      [
        "--empty",
        "--add-attachment",
        join(EXEMPLES, "CII_example2.xml"),
        "--key=factur-x.xml",
        "--filename=factur-x.xml",
        "--mimetype=text/xml",
        "--",
        sortie,
      ],
      { encoding: "utf8" },
    );
    expect(r.status, r.stderr).toBe(0);
    const lu = await lireFactureRecue("recue.pdf", new Uint8Array(readFileSync(sortie)));
    const attendu = await lireFactureRecue("CII_example2.xml", new Uint8Array(readFileSync(join(EXEMPLES, "CII_example2.xml"))));
    expect(lu).toEqual({ ...attendu, format: "facturx", xml_nom: "factur-x.xml" });
  });
});

describe("XML UBL", () => {
  test("facture UBL : vendeur, identifiants, TVA dans la devise, IBAN et BIC sans espaces, lignes", async () => {
    expect(await lireFactureRecue("facture.xml", utf8(UBL_FACTURE))).toEqual({
      format: "ubl",
      profil: "Peppol",
      lu_auto: true,
      type_document: "facture",
      fournisseur_nom: "Papeterie Morel SARL",
      fournisseur_siren: "732829320",
      fournisseur_siret: "73282932000074",
      fournisseur_tva: "FR44732829320",
      numero: "UBL-2026-9",
      date_facture: "2026-02-10",
      echeance: "2026-03-12",
      devise: "EUR",
      montant_ht: 150,
      tva: 30,
      montant_ttc: 180,
      iban: "FR7630006000011234567890189",
      bic: "AGRIFRPP",
      lignes: [{ designation: "Ramettes A4", quantite: 3, montant_ht: 150, tva: 20 }],
    });
  });

  test("facture.XML avec un avoir UBL : avoir, lignes de CreditNoteLine, TTC calculé", async () => {
    const lu = await lireFactureRecue("facture.XML", utf8(UBL_AVOIR), "");
    expect(lu).toMatchObject({
      format: "ubl",
      type_document: "avoir",
      profil: "XRechnung",
      fournisseur_nom: "Kaffee Rösterei",
      montant_ht: 10,
      tva: 2,
      montant_ttc: 12,
    });
    expect(lu.lignes).toEqual([{ designation: "Café en grains", quantite: 2.5, montant_ht: 10, tva: null }]);
  });
});

describe("règles de lecture", () => {
  test.each([
    ["386", "acompte"],
    ["381", "avoir"],
    ["261", "avoir"],
    ["262", "avoir"],
    ["396", "avoir"],
    ["532", "avoir"],
    ["380", "facture"],
    ["", "facture"],
  ])("TypeCode %s : %s", (code, attendu) => {
    expect(lireXmlFacture(cii({ type: code }))?.type_document).toBe(attendu);
  });

  test.each([
    ["20260305", "2026-03-05"],
    ["20240229", "2024-02-29"],
    ["2026-03-05T10:00:00", "2026-03-05"],
    ["20251340", null],
    ["20250229", null],
    ["20260431", null],
    ["20260100", null],
    ["00000101", null],
    ["2026035", null],
  ])("date d'émission %j : %j (un jour qui n'existe pas n'est pas une date)", (date, attendu) => {
    expect(lireXmlFacture(cii({ date }))?.date_facture).toBe(attendu);
  });

  test("sans GrandTotalAmount, le TTC est HT + TVA au centime", () => {
    const lu = lireXmlFacture(
      cii({ totaux: "<ram:TaxBasisTotalAmount>100.10</ram:TaxBasisTotalAmount><ram:TaxTotalAmount>20.02</ram:TaxTotalAmount>" }),
    );
    expect(lu?.montant_ttc).toBe(120.12);
  });

  test("HT lu dans LineTotalAmount quand TaxBasisTotalAmount vaut 0, TVA à virgule dans la devise", () => {
    const lu = lireXmlFacture(
      cii({
        devise: "CHF",
        totaux:
          "<ram:LineTotalAmount>50</ram:LineTotalAmount><ram:TaxTotalAmount " +
          'currencyID="EUR">1</ram:TaxTotalAmount><ram:TaxTotalAmount ' +
          'currencyID="CHF">4,5</ram:TaxTotalAmount>',
      }),
    );
    expect(lu).toMatchObject({ devise: "CHF", montant_ht: 50, tva: 4.5, montant_ttc: 54.5 });
  });

  test.each([
    [
      "un SIRET seul donne le SIREN",
      `<ram:Name>X</ram:Name><ram:ID>73282932000074</ram:ID>`,
      { fournisseur_siren: "732829320", fournisseur_siret: "73282932000074" },
    ],
    [
      "9 chiffres au schéma 0009 : ni SIREN ni SIRET",
      `<ram:Name>X</ram:Name><ram:GlobalID schemeID="0009">732829320</ram:GlobalID>`,
      { fournisseur_siren: "", fournisseur_siret: "" },
    ],
    [
      "seul le premier SIREN compte",
      `<ram:Name>X</ram:Name><ram:SpecifiedLegalOrganization><ram:ID schemeID="0002">111 222 ` +
        `333</ram:ID></ram:SpecifiedLegalOrganization><ram:ID>444555666</ram:ID>`,
      { fournisseur_siren: "111222333" },
    ],
    [
      "nom commercial quand le vendeur n'a pas de nom",
      `<ram:SpecifiedLegalOrganization><ram:TradingBusinessName>Chez Lou</ram:TradingBusinessName></ram:SpecifiedLegalOrganization>`,
      { fournisseur_nom: "Chez Lou" },
    ],
    [
      "n° de TVA sans schéma compté comme VA, les autres ignorés",
      `<ram:Name>X</ram:Name><ram:SpecifiedTaxRegistration><ram:ID ` +
        `schemeID="FC">123/456</ram:ID></ram:SpecifiedTaxRegistration><ram:SpecifiedTaxRegistration><ram:ID>FR 12 ` +
        `345</ram:ID></ram:SpecifiedTaxRegistration>`,
      { fournisseur_tva: "FR12345" },
    ],
  ])("vendeur : %s", (_cas, vendeur, attendu) => {
    expect(lireXmlFacture(cii({ vendeur }))).toMatchObject(attendu);
  });

  test.each([
    ["", ""],
    ["urn:factur-x.eu:1p0:basicwl", "BASIC WL"],
    ["urn:cen.eu:en16931:2017#conformant#urn:factur-x.eu:1p0:extended", "EXTENDED"],
    ["urn:factur-x.eu:1p0:basic", "BASIC"],
    ["urn:factur-x.eu:1p0:minimum", "MINIMUM"],
    ["urn:cen.eu:en16931:2017", "EN 16931"],
    ["urn:fdc:peppol.eu:2017:poacc:billing:3.0", "Peppol"],
    ["urn:un:unece:uncefact:data:standard:profil-maison-tres-long-identifiant", "urn:un:unece:uncefact:data:standard:prof"],
  ])("profil %j : %j", (identifiant, libelle) => {
    expect(profilFacture(identifiant)).toBe(libelle);
  });

  test.each([
    ["732 829 320", true],
    ["732829320", true],
    ["732829321", false],
    ["73282932", false],
    ["12345678A", false],
  ])("SIREN %j : %s", (siren, valide) => {
    expect(sirenValide(siren)).toBe(valide);
  });

  test.each([
    ["FR76 3000 6000 0112 3456 7890 189", true],
    ["fr7630006000011234567890189", true],
    ["FR76 3000 6000 0112 3456 7890 188", false],
    ["DE89 3704 0044 0532 0130 00", true],
    ["DE89 3704 0044 0532 0130 01", false],
    ["FR76 1234 5678 9", false],
    ["7630006000011234567890189", false],
  ])("IBAN %j : %s", (iban, valide) => {
    expect(ibanValide(iban)).toBe(valide);
  });

  test("IBAN en groupes de quatre", () => {
    expect(formaterIban(" fr7630006000011234567890189 ")).toBe("FR76 3000 6000 0112 3456 7890 189");
  });
});

describe("PDF portant une facture électronique", () => {
  const xml = cii();
  test.each([
    [
      "flux compressé à longueur directe",
      () => pdfFactice([{ entrees: "/Type /EmbeddedFile /Subtype /text#2Fxml /Filter /FlateDecode", donnees: deflateSync(utf8(xml)) }]),
      "facturx",
    ],
    [
      "longueur indirecte (12 0 R) : jusqu'à endstream moins la fin de ligne",
      () => pdfFactice([{ entrees: "/Type /EmbeddedFile /Length 12 0 R", donnees: xml, finDeLigne: "\r\n" }]),
      "facturx",
    ],
    [
      "autre filtre seul (ASCIIHexDecode) : ignoré",
      () => pdfFactice([{ entrees: "/Type /EmbeddedFile /Filter /ASCIIHexDecode", donnees: Buffer.from(xml).toString("hex") }]),
      "pdf",
    ],
    [
      "flux qui ne se décompresse pas, puis le XML en clair",
      () =>
        pdfFactice([
          { entrees: "/Type /EmbeddedFile /Filter /FlateDecode", donnees: "pas du zlib" },
          { entrees: "/Subtype /application#2Fxml", donnees: xml },
        ]),
      "facturx",
    ],
    [
      "aucun flux XML",
      () => pdfFactice([{ entrees: "/Filter /FlateDecode", donnees: deflateSync(utf8("BT /F1 12 Tf (Bonjour) Tj ET")) }]),
      "pdf",
    ],
  ])("%s", async (_cas, fabriquer, format) => {
    const lu = await lireFactureRecue("scan.pdf", fabriquer());
    expect(lu.format).toBe(format);
    expect(lu.lu_auto).toBe(format === "facturx");
    if (format === "facturx") expect(lu).toMatchObject({ numero: "A-77", fournisseur_nom: "Brûlerie Tassin", montant_ttc: 12 });
  });

  test("le nom du fichier joint vient de son entrée /F, sa casse gardée", async () => {
    const pdf = pdfFactice(
      [{ entrees: "/Type /EmbeddedFile", donnees: UBL_FACTURE }],
      "9 0 obj\n<< /Type /Filespec /F  (XRechnung.xml) >>\nendobj\n",
    );
    expect(await xmlDansPdf(pdf)).toMatchObject({ nom: "XRechnung.xml" });
    expect(await lireFactureRecue("x.pdf", pdf)).toMatchObject({ format: "facturx", xml_nom: "XRechnung.xml", numero: "UBL-2026-9" });
  });

  test("les fichiers joints passent avant les autres flux", async () => {
    const pdf = pdfFactice([
      { entrees: "", donnees: cii({ type: "386" }) },
      { entrees: "/Type /EmbeddedFile", donnees: cii({ type: "381" }) },
    ]);
    expect((await lireFactureRecue("x.pdf", pdf)).type_document).toBe("avoir");
  });
});

describe("fichiers sans données", () => {
  test.each([
    ["photo.jpg", utf8("\xff\xd8\xff"), "", "image"],
    ["IMG_2031", new Uint8Array([0xff, 0xd8, 0xff, 0xe0]), "image/jpeg", "image"],
    ["notes.txt", utf8("bonjour\n<pas du XML"), "text/plain", "autre"],
    ["commande.xml", utf8("<Order><ID>1</ID></Order>"), "", "autre"],
    ["archive.zip", new Uint8Array([0x50, 0x4b, 3, 4]), "application/zip", "autre"],
    ["vide.pdf", new Uint8Array(0), "", "pdf"],
    ["vide", new Uint8Array(0), "", "autre"],
  ])("%s (%s) : format %s, rien de lu", async (nom, octets, type, format) => {
    const lu = await lireFactureRecue(nom, octets, type);
    expect(lu).toMatchObject({
      format,
      lu_auto: false,
      numero: "",
      montant_ttc: 0,
      devise: "EUR",
      type_document: "facture",
      date_facture: null,
    });
  });
});
