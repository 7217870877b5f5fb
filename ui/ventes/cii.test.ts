// @vitest-environment node
import { beforeAll, describe, expect, test } from "vitest";
import { validerCii, type Verdict } from "../tests/validationCii";
import { xmlCii } from "./cii";
import { totauxDoc } from "./documents";
import {
  exigerFactureElectronique,
  nomFichierFacture,
  totauxFacturX,
  verifierFactureElectronique,
  type DocumentFacturX,
  type DocumentPrecedent,
  type EntrepriseFacturX,
} from "./factureElectronique";
import { decouperAdresse, echapperXml, montantXml, nombreXml, prixXml, sirenDe } from "./textesXml";

const FIRME: EntrepriseFacturX = {
  nom: "Pelvarin",
  raison_sociale: "Pelvarin SAS",
  siret: "123 456 782 00010",
  adresse: "12 rue des Lilas\n69001 Lyon",
  email: "contact@pelvarin.test",
  tva_numero: "FR 12 123456789",
  tva_applicable: true,
  tva_debits: false,
  iban: "FR76 3000 6000 0112 3456 7890 189",
  mentions: "Capital de 10 000 €.",
};
const FRANCHISE: EntrepriseFacturX = {
  ...FIRME,
  raison_sociale: "",
  nom: "Lina Morel EI",
  tva_applicable: false,
  tva_numero: "",
  tva_debits: true,
};

const ligne = (designation: string, quantite: unknown, prix_ht: unknown, tva: unknown) => ({ designation, quantite, prix_ht, tva });

/** A saved invoice: its stored total is the one the sales core computes. */
function facture(champs: Partial<DocumentFacturX> = {}, entreprise: EntrepriseFacturX = FIRME): DocumentFacturX {
  const d: DocumentFacturX = {
    type: "facture",
    nature: "",
    statut: "envoyee",
    numero: "F2026-001",
    date_emission: "2026-03-14",
    echeance: "2026-04-13",
    lignes: [ligne("Coffret découverte", 1, 100, 20), ligne("Savon à l'huile d'olive", 1, 50, 5.5)],
    remise: 0,
    client_nom: "Atelier Lune",
    client_adresse: "3 place Bellecour, 69002 Lyon",
    client_email: "bonjour@atelier-lune.test",
    client_siren: "987 654 324",
    client_tva: "FR44987654321",
    categorie_operation: "services",
    objet: "",
    note: "",
    livraison_adresse: "",
    livraison_date: null,
    ...champs,
  };
  const t = totauxDoc({ type: d.type, lignes: (d.lignes ?? []) as never, remise: d.remise as number }, Boolean(entreprise.tva_applicable));
  return { total_ttc: t.ttc, ...d, ...champs };
}

interface Cas {
  cas: string;
  entreprise?: EntrepriseFacturX;
  document: DocumentFacturX;
  precedent?: DocumentPrecedent | null;
  contient?: string[];
  absent?: string[];
}

const AVOIR_DE: DocumentPrecedent = { numero: "F2026-001", date_emission: "2026-03-14" };
const cent = Array.from({ length: 200 }, (_, i) =>
  ligne(`Article ${i + 1}`, (i % 7) + 1, `${(i * 1.37 + 0.5).toFixed(2)}`, [20, 10, 5.5, 2.1][i % 4]),
);

// Invoices the readiness check lets through: each XML must satisfy the schema and the rules, and
// carry the elements its case is about.
const VALIDES: Cas[] = [
  {
    cas: "deux taux et une remise",
    document: facture({ remise: 10 }),
    contient: [
      "<ram:BusinessProcessSpecifiedDocumentContextParameter><ram:ID>S1</ram:ID>",
      "<ram:TypeCode>380</ram:TypeCode>",
      "<ram:ApplicableTradeTax><ram:CalculatedAmount>18.67</ram:CalculatedAmount><ram:TypeCode>" +
        "VAT</ram:TypeCode><ram:BasisAmount>93.33</ram:BasisAmount><ram:CategoryCode>" +
        "S</ram:CategoryCode><ram:RateApplicablePercent>20</ram:RateApplicablePercent>" +
        "</ram:ApplicableTradeTax><ram:ApplicableTradeTax><ram:CalculatedAmount>" +
        "2.57</ram:CalculatedAmount><ram:TypeCode>VAT</ram:TypeCode><ram:BasisAmount>" +
        "46.67</ram:BasisAmount><ram:CategoryCode>S</ram:CategoryCode><ram:RateApplicablePercent>" +
        "5.5</ram:RateApplicablePercent>",
      "<ram:ActualAmount>6.67</ram:ActualAmount>",
      "<ram:ActualAmount>3.33</ram:ActualAmount>",
      "<ram:TaxBasisTotalAmount>140.00</ram:TaxBasisTotalAmount>",
      '<ram:TaxTotalAmount currencyID="EUR">21.24</ram:TaxTotalAmount>',
      "<ram:GrandTotalAmount>161.24</ram:GrandTotalAmount>",
      "<ram:DuePayableAmount>161.24</ram:DuePayableAmount>",
      '<ram:SpecifiedLegalOrganization><ram:ID schemeID="0002">123456782</ram:ID>',
      '<ram:ID schemeID="VA">FR12123456789</ram:ID>',
      '<ram:SpecifiedLegalOrganization><ram:ID schemeID="0002">987654324</ram:ID>',
      "<ram:PostalTradeAddress><ram:PostcodeCode>69002</ram:PostcodeCode><ram:LineOne>3 place " +
        "Bellecour</ram:LineOne><ram:CityName>Lyon</ram:CityName><ram:CountryID>FR</ram:CountryID></ram:PostalTradeAddress>",
      "<ram:TypeCode>58</ram:TypeCode><ram:PayeePartyCreditorFinancialAccount><ram:IBANID>FR7630006000011234567890189</ram:IBANID>",
      '<ram:SpecifiedTradePaymentTerms><ram:DueDateDateTime><udt:DateTimeString format="102">20260413</udt:DateTimeString>',
      "<ram:SubjectCode>PMD</ram:SubjectCode>",
      "<ram:SubjectCode>PMT</ram:SubjectCode>",
      "<ram:SubjectCode>AAB</ram:SubjectCode>",
      "<ram:Content>Capital de 10 000 €.</ram:Content>",
    ],
    absent: ["<ram:ExemptionReason>", "DueDateTypeCode", "InvoiceReferencedDocument"],
  },
  {
    cas: "franchise de TVA, même avec l'option sur les débits",
    entreprise: FRANCHISE,
    document: facture({ lignes: [ligne("Cours de poterie", 2, 45, 20), ligne("Argile", 1, 12.5, 5.5)] }, FRANCHISE),
    contient: [
      "<ram:CategoryCode>E</ram:CategoryCode><ram:RateApplicablePercent>0</ram:RateApplicablePercent>",
      "<ram:ExemptionReason>TVA non applicable, art. 293 B du CGI</ram:ExemptionReason>",
      "<ram:ExemptionReasonCode>VATEX-FR-FRANCHISE</ram:ExemptionReasonCode>",
      "<ram:Content>TVA non applicable, art. 293 B du Code général des impôts.</ram:Content>",
      "<ram:Content>Option pour le paiement de la taxe d&apos;après les débits.</ram:Content>",
      "<ram:Name>Lina Morel EI</ram:Name>",
      '<ram:ID schemeID="FC">123456782</ram:ID>',
      "<ram:GrandTotalAmount>102.50</ram:GrandTotalAmount>",
    ],
    absent: ["DueDateTypeCode", "<ram:CategoryCode>S</ram:CategoryCode>", 'schemeID="VA">FR12'],
  },
  {
    cas: "TVA sur les débits",
    entreprise: { ...FIRME, tva_debits: true },
    document: facture(),
    contient: [
      "<ram:DueDateTypeCode>5</ram:DueDateTypeCode><ram:RateApplicablePercent>20</ram:RateApplicablePercent>",
      "Option pour le paiement de la taxe d&apos;après les débits.",
    ],
  },
  {
    cas: "avoir lié à sa facture",
    document: facture({ type: "avoir", numero: "A2026-001", echeance: null, total_ttc: -172.75 }),
    precedent: AVOIR_DE,
    contient: [
      "<ram:TypeCode>381</ram:TypeCode>",
      "<ram:GrandTotalAmount>172.75</ram:GrandTotalAmount>",
      "<ram:TotalPrepaidAmount>0.00</ram:TotalPrepaidAmount>",
      "<ram:InvoiceReferencedDocument><ram:IssuerAssignedID>F2026-001</ram:IssuerAssignedID>" +
        "<ram:FormattedIssueDateTime><qdt:DateTimeString " +
        "" +
        'format="102">20260314</qdt:DateTimeString></ram:FormattedIssueDateTime></ram:InvoiceReferencedDocument>',
      "<ram:SpecifiedTradePaymentTerms><ram:Description>Avoir remboursé ou déduit d&apos;un prochain règlement.</ram:Description>",
    ],
    absent: ["PayeePartyCreditorFinancialAccount", "DueDateDateTime", "PMD", "PMT", "AAB"],
  },
  {
    cas: "avoir d'un avoir",
    document: facture({ type: "avoir", numero: "A2026-002", echeance: null, total_ttc: -172.75 }),
    precedent: { numero: "A2026-001", date_emission: "2026-03-15" },
    contient: ["<ram:TypeCode>381</ram:TypeCode>", "<ram:IssuerAssignedID>A2026-001</ram:IssuerAssignedID>"],
  },
  {
    cas: "facture payée",
    document: facture({ statut: "payee" }),
    contient: [
      "<ram:GrandTotalAmount>172.75</ram:GrandTotalAmount><ram:TotalPrepaidAmount>" +
        "172.75</ram:TotalPrepaidAmount><ram:DuePayableAmount>0.00</ram:DuePayableAmount>",
    ],
  },
  {
    cas: "facture d'acompte",
    document: facture({ nature: "acompte", lignes: [ligne("Acompte de 30 % sur le devis D2026-004", 1, 300, 20)] }),
    contient: ["<ram:TypeCode>386</ram:TypeCode>", "<ram:GrandTotalAmount>360.00</ram:GrandTotalAmount>"],
  },
  {
    cas: "facture de solde de biens, acompte déduit",
    document: facture({
      nature: "solde",
      categorie_operation: "biens",
      lignes: [
        ligne("Table en chêne", 1, 1000, 20),
        ligne("Acompte F2026-000", -1, 300, 20),
        ligne("Acompte F2026-002 saisi en prix négatif", 1, -100, 20),
      ],
    }),
    contient: [
      "<ram:ID>B4</ram:ID>",
      "<ram:ChargeAmount>300.00</ram:ChargeAmount></ram:NetPriceProductTradePrice>" +
        "</ram:SpecifiedLineTradeAgreement><ram:SpecifiedLineTradeDelivery><ram:BilledQuantity " +
        "" +
        'unitCode="C62">-1</ram:BilledQuantity>',
      "<ram:ChargeAmount>100.00</ram:ChargeAmount></ram:NetPriceProductTradePrice>" +
        "</ram:SpecifiedLineTradeAgreement><ram:SpecifiedLineTradeDelivery><ram:BilledQuantity " +
        "" +
        'unitCode="C62">-1</ram:BilledQuantity>',
      "<ram:LineTotalAmount>-300.00</ram:LineTotalAmount>",
      "<ram:TaxBasisTotalAmount>600.00</ram:TaxBasisTotalAmount>",
      "<ram:GrandTotalAmount>720.00</ram:GrandTotalAmount>",
    ],
    absent: ["<ram:ChargeAmount>-"],
  },
  {
    cas: "mixte",
    document: facture({ categorie_operation: "mixte" }),
    contient: ["<ram:ID>M1</ram:ID>"],
  },
  {
    cas: "prix et quantités saisis",
    document: facture({ lignes: [ligne("Fil", "1,5", 12.3456789, 20), ligne("Aiguilles", 3, 12, 20), ligne("Bobine", 2, "12,345", 20)] }),
    contient: [
      "<ram:ChargeAmount>12.3457</ram:ChargeAmount>",
      "<ram:ChargeAmount>12.00</ram:ChargeAmount>",
      "<ram:ChargeAmount>12.345</ram:ChargeAmount>",
      '<ram:BilledQuantity unitCode="C62">1.5</ram:BilledQuantity>',
      "<ram:LineTotalAmount>18.52</ram:LineTotalAmount>",
    ],
  },
  {
    cas: "noms avec & < > \" '",
    entreprise: { ...FIRME, raison_sociale: "Dupont & Fils <SARL>" },
    document: facture({
      client_nom: `L'atelier "Tom & Léa" <Nord>`,
      objet: "Devis <n°3> & suite",
      lignes: [
        ligne("Vis & boulons <M6>", 1, 10, 20),
        ligne("", 2, 5, 20),
        ligne("", 1, 0, 20),
        ligne("Écrou\u0007 « spécial »", 1, 1, 20),
      ],
    }),
    contient: [
      "<ram:Name>Dupont &amp; Fils &lt;SARL&gt;</ram:Name>",
      "<ram:Name>L&apos;atelier &quot;Tom &amp; Léa&quot; &lt;Nord&gt;</ram:Name>",
      "<ram:Name>Vis &amp; boulons &lt;M6&gt;</ram:Name>",
      "<ram:LineID>2</ram:LineID></ram:AssociatedDocumentLineDocument><ram:SpecifiedTradeProduct><ram:Name>Ligne 2</ram:Name>",
      "<ram:LineID>3</ram:LineID></ram:AssociatedDocumentLineDocument><ram:SpecifiedTradeProduct><ram:Name>Écrou « spécial »</ram:Name>",
      "<ram:Content>Devis &lt;n°3&gt; &amp; suite</ram:Content>",
    ],
    absent: ["<ram:LineID>4</ram:LineID>", "\u0007"],
  },
  {
    cas: "ligne à 0 % d'une entreprise soumise à la TVA",
    document: facture({ lignes: [ligne("Formation", 1, 800, 0), ligne("Support", 1, 50, 20)], note: "Exonération art. 261-4-4° du CGI." }),
    contient: [
      "<ram:ExemptionReason>Exonération de " +
        "TVA</ram:ExemptionReason><ram:BasisAmount>800.00</ram:BasisAmount><ram:CategoryCode>" +
        "E</ram:CategoryCode><ram:RateApplicablePercent>0</ram:RateApplicablePercent>",
    ],
    absent: ["VATEX-FR-FRANCHISE"],
  },
  {
    cas: "client sans adresse",
    document: facture({ client_adresse: "" }),
    contient: [
      "<ram:Name>Atelier Lune</ram:Name><ram:SpecifiedLegalOrganization><ram:ID " +
        'schemeID="0002">987654324</ram:ID></ram:SpecifiedLegalOrganization><ram:PostalTradeAddress>' +
        "<ram:CountryID>FR</ram:CountryID></ram:PostalTradeAddress>",
    ],
  },
  {
    cas: "livraison, adresse sur trois lignes et plus",
    document: facture({
      livraison_adresse: "Entrepôt B\nQuai 4\nZone sud\nPorte 2\n13002 Marseille",
      livraison_date: "2026-03-20",
      client_adresse: "Bâtiment C, 5 allée des Pins, 33000 Bordeaux",
    }),
    contient: [
      "<ram:ShipToTradeParty><ram:Name>Atelier " +
        "Lune</ram:Name><ram:PostalTradeAddress><ram:PostcodeCode>13002</ram:PostcodeCode><ram:LineOne>Entrepôt " +
        "B</ram:LineOne><ram:LineTwo>Quai 4</ram:LineTwo><ram:LineThree>Zone " +
        "sud</ram:LineThree><ram:CityName>Marseille</ram:CityName>",
      '<ram:ActualDeliverySupplyChainEvent><ram:OccurrenceDateTime><udt:DateTimeString format="102">20260320</udt:DateTimeString>',
      "<ram:LineOne>Bâtiment C, 5 allée des Pins</ram:LineOne><ram:CityName>Bordeaux</ram:CityName>",
    ],
  },
  {
    cas: "facture de 0 €",
    document: facture({ lignes: [ligne("Geste commercial", 1, 0, 20)], echeance: null }),
    contient: ["<ram:GrandTotalAmount>0.00</ram:GrandTotalAmount>", "<ram:DuePayableAmount>0.00</ram:DuePayableAmount>"],
    absent: ["SpecifiedTradePaymentTerms"],
  },
  {
    cas: "facture sans échéance",
    entreprise: { ...FIRME, iban: "", mentions: "" },
    document: facture({ echeance: null }),
    contient: ["<ram:Description>Paiement à réception de la facture.</ram:Description>"],
    absent: ["SpecifiedTradeSettlementPaymentMeans"],
  },
  {
    cas: "remise de deux centimes sur 0,50 à 5,5 % et 1,50 à 20 % : le plus gros taux la prend",
    document: facture({ lignes: [ligne("Pochette", 1, 0.5, 5.5), ligne("Savon", 1, 1.5, 20)], remise: 0.02 }),
    contient: [
      "<ram:BasisAmount>0.50</ram:BasisAmount>",
      "<ram:BasisAmount>1.48</ram:BasisAmount>",
      "<ram:ActualAmount>0.02</ram:ActualAmount><ram:Reason>Remise</ram:Reason>" +
        "<ram:CategoryTradeTax><ram:TypeCode>VAT</ram:TypeCode><ram:CategoryCode>" +
        "S</ram:CategoryCode><ram:RateApplicablePercent>20</ram:RateApplicablePercent>",
    ],
    absent: ["<ram:ActualAmount>0.01</ram:ActualAmount>", "<ram:ActualAmount>0.00</ram:ActualAmount>"],
  },
  {
    cas: "numéros de TVA tapés en minuscules, avec espaces et points",
    entreprise: { ...FIRME, tva_numero: "fr 12 123.456.789" },
    document: facture({ client_tva: "fr44-987 654 321" }),
    contient: ['<ram:ID schemeID="VA">FR12123456789</ram:ID>', '<ram:ID schemeID="VA">FR44987654321</ram:ID>'],
  },
  {
    cas: "200 lignes à quatre taux et une remise",
    document: facture({ lignes: cent, remise: "123,45" }),
    contient: ["<ram:LineID>200</ram:LineID>", "<ram:RateApplicablePercent>2.1</ram:RateApplicablePercent>"],
  },
  {
    cas: "désignation de plus de 500 lettres",
    document: facture({ lignes: [ligne("é".repeat(600), 1, 10, 20)] }),
    contient: [`<ram:Name>${"é".repeat(500)}</ram:Name>`],
  },
];

const xmlDe = (c: Cas) => xmlCii(c.entreprise ?? FIRME, c.document, c.precedent ?? null);
/** A valid XML with one cent added to its grand total: the rules must say so. */
const UN_CENT_DE_PLUS = xmlDe(VALIDES[0]).replace("<ram:GrandTotalAmount>161.24<", "<ram:GrandTotalAmount>161.25<");

let verdicts: Record<string, Verdict>;
beforeAll(() => {
  verdicts = validerCii({ ...Object.fromEntries(VALIDES.map((c) => [c.cas, xmlDe(c)])), "un centime de plus": UN_CENT_DE_PLUS });
}, 120_000);

describe("XML CII des factures que la vérification laisse passer", () => {
  test.each(VALIDES)("$cas", (c) => {
    expect(verifierFactureElectronique(c.entreprise ?? FIRME, c.document).bloquant).toEqual([]);
    const xml = xmlDe(c);
    expect(verdicts[c.cas]).toEqual({ schema: [], regles: [], avertissements: [] });
    for (const morceau of c.contient ?? []) expect(xml).toContain(morceau);
    for (const morceau of c.absent ?? []) expect(xml).not.toContain(morceau);
  });

  test("les validateurs refusent un total faux d'un centime", () => {
    expect(verdicts["un centime de plus"].schema).toEqual([]);
    expect(verdicts["un centime de plus"].regles.map((r) => r.split(":")[0])).toEqual(expect.arrayContaining(["BR-CO-15", "BR-CO-16"]));
  });

  test("déclaration, racine sur une ligne, espaces de noms dans l'ordre, saut de ligne final", () => {
    const xml = xmlDe(VALIDES[0]);
    expect(
      xml.startsWith(
        '<?xml version="1.0" encoding="UTF-8"?>\n<rsm:CrossIndustryInvoice ' +
          'xmlns:rsm="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100" ' +
          'xmlns:qdt="urn:un:unece:uncefact:data:standard:QualifiedDataType:100" ' +
          'xmlns:ram="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100" ' +
          'xmlns:udt="urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100"><rsm:ExchangedDocumentContext>',
      ),
    ).toBe(true);
    expect(xml.endsWith("</rsm:CrossIndustryInvoice>\n")).toBe(true);
    expect(xml.split("\n")).toHaveLength(3);
    expect(xml.split("\n")[1]).not.toMatch(/>\s+</);
  });
});

describe("vérification avant l'export", () => {
  const sansRien: EntrepriseFacturX = { siret: " ", tva_applicable: true };
  // firm, document, expected blocking texts, expected advice
  test.each([
    [
      "un devis, une entreprise et un client incomplets",
      sansRien,
      facture({
        type: "devis",
        client_siren: "",
        categorie_operation: "",
        lignes: [ligne("  ", 1, 5, 20)],
        statut: "brouillon",
        client_adresse: "Lyon",
      }),
      [
        "une facture (un devis ne compte pas)",
        "ton SIRET (Réglages › Entreprise)",
        "le nom de ton entreprise",
        "ton numéro de TVA intracommunautaire (Réglages › Entreprise)",
        "le SIREN du client (un particulier n'en a pas : sa facture ne passe pas par la facture électronique)",
        "la catégorie de l'opération",
        "au moins une ligne",
      ],
      [
        "La facture est encore en brouillon : son numéro doit être définitif avant l'envoi.",
        "Ton adresse avec le code postal et la ville.",
        "L'adresse du client avec le code postal et la ville.",
      ],
    ],
    [
      "un total enregistré faux de deux centimes",
      FIRME,
      facture({ total_ttc: 172.77 }),
      ["des totaux à jour (enregistre la facture à nouveau)"],
      [],
    ],
    ["un centime d'écart passe", FIRME, facture({ total_ttc: 172.76 }), [], []],
    [
      "un total faux ne compte pas quand autre chose bloque",
      FIRME,
      facture({ total_ttc: 1, client_siren: "12345678" }),
      ["un SIREN valable pour le client (un SIREN compte 9 chiffres : « 12345678 » en a 8)"],
      [],
    ],
    [
      "des identifiants mal tapés ou à la clé fausse",
      { ...FIRME, siret: "1234" },
      facture({ client_siren: "987 654 321" }),
      [
        "un SIRET valable pour ton entreprise (un SIRET compte 14 chiffres : « 1234 » en a 4 ; corrige-le dans Réglages › Entreprise)",
        "un SIREN valable pour le client (ce SIREN n'existe pas : un chiffre de « 987 654 321 » est faux)",
      ],
      [],
    ],
    [
      "un SIRET à la clé fausse et un SIREN en lettres",
      { ...FIRME, siret: "12345678900011" },
      facture({ client_siren: "SIREN 987" }),
      [
        "un SIRET valable pour ton entreprise (ce SIRET n'existe pas : un chiffre de « " +
          "12345678900011 » est faux ; corrige-le dans Réglages › Entreprise)",
        "un SIREN valable pour le client (un SIREN ne s'écrit qu'avec des chiffres : « SIREN 987 » n'en est pas un)",
      ],
      [],
    ],
    [
      "un avoir se compare à son total négatif",
      FIRME,
      facture({ type: "avoir", total_ttc: -172.75, echeance: null }),
      [],
      ["Un avoir doit citer la facture qu'il corrige : elle est reprise automatiquement quand l'avoir est lié à une facture."],
    ],
    [
      "une remise plus grande que les lignes",
      FIRME,
      facture({ remise: 200, total_ttc: -50 }),
      ["un total positif (un montant à rendre se fait par un avoir)"],
      [],
    ],
    [
      "des lignes qui s'annulent à deux taux",
      FIRME,
      facture({ lignes: [ligne("Reprise", 1, 100, 20), ligne("Avoir", 1, -100, 5.5)], total_ttc: 0 }),
      ["un total positif (un montant à rendre se fait par un avoir)"],
      [],
    ],
    [
      "une ligne à 0 %",
      FIRME,
      facture({ lignes: [ligne("Formation", 1, 800, 0)] }),
      [],
      ["Une ligne est à 0 % de TVA : précise le motif d'exonération dans la note de la facture."],
    ],
    ["la franchise ne demande pas de numéro de TVA", FRANCHISE, facture({}, FRANCHISE), [], []],
    [
      "des numéros de TVA sans code du pays ou d'un pays inconnu",
      { ...FIRME, tva_numero: "12 123456789" },
      facture({ client_tva: "ZZ987654321" }),
      [
        "un numéro de TVA valide pour ton entreprise, « 12 123456789 » ne l'est pas : le code du " +
          "pays puis le numéro, par exemple FR12345678901 (Réglages › Entreprise)",
        "un numéro de TVA valide pour le client, « ZZ987654321 » ne l'est pas : le code du pays puis le numéro, par exemple FR12345678901",
      ],
      [],
    ],
  ])("%s", (_cas, entreprise, document, bloquant, conseil) => {
    const v = verifierFactureElectronique(entreprise, document);
    expect(v).toEqual({ bloquant, conseil, ok: bloquant.length === 0 });
    if (bloquant.length) {
      expect(() => exigerFactureElectronique(entreprise, document)).toThrow(
        `Pour la facture électronique, il manque ${bloquant.join(", ")}.`,
      );
    }
  });

  test("le total recalculé est celui enregistré pour chaque facture de la table", () => {
    for (const c of VALIDES) {
      const signe = c.document.type === "avoir" ? -1 : 1;
      const stocke = totauxDoc(
        { type: c.document.type, lignes: c.document.lignes as never, remise: c.document.remise as number },
        Boolean((c.entreprise ?? FIRME).tva_applicable),
      );
      expect(Math.round(totauxFacturX(c.entreprise ?? FIRME, c.document).ttc * 100)).toBe(Math.round(signe * stocke.ttc * 100));
    }
  });
});

describe("règles d'écriture", () => {
  test.each([
    [12.5, "12.50"],
    [1.005, "1.01"],
    [0.285, "0.29"],
    [-3, "-3.00"],
    [0, "0.00"],
  ])("montant %s → %s", (x, texte) => expect(montantXml(x)).toBe(texte));

  test.each([
    [12, "12.00"],
    [12.5, "12.50"],
    [12.345, "12.345"],
    [12.3456789, "12.3457"],
    [0.00005, "0.0001"],
    [1e-7, "0.00"],
  ])("prix %s → %s", (x, texte) => expect(prixXml(x)).toBe(texte));

  test.each([
    [2, "2"],
    [1.5, "1.5"],
    [5.5, "5.5"],
    [1e-7, "0.0000001"],
    [-1, "-1"],
  ])("nombre %s → %s", (x, texte) => expect(nombreXml(x)).toBe(texte));

  test.each([
    ["12 rue X, 75001 Paris", { lignes: ["12 rue X"], cp: "75001", ville: "Paris" }],
    ["12 rue des Lilas\n69001 Lyon", { lignes: ["12 rue des Lilas"], cp: "69001", ville: "Lyon" }],
    ["Bât. A, 3 rue Y, 123456 Nulle part", { lignes: ["Bât. A, 3 rue Y, 123456 Nulle part"], cp: "", ville: "" }],
    ["Bât. A, 3 rue Y, 69003 Lyon, France", { lignes: ["Bât. A, 3 rue Y"], cp: "69003", ville: "Lyon, France" }],
    ["Bât. A\n3 rue Y, 69003 Lyon\nFrance", { lignes: ["Bât. A", "3 rue Y", "France"], cp: "69003", ville: "Lyon" }],
    ["1\n2\n3\n4\n75002 Paris 2e", { lignes: ["1", "2", "3"], cp: "75002", ville: "Paris 2e" }],
    ["", { lignes: [], cp: "", ville: "" }],
  ])("adresse %j", (adresse, attendu) => expect(decouperAdresse(adresse)).toEqual(attendu));

  test("échappement et caractères de contrôle", () => {
    expect(echapperXml(`a&b<c>d"e'f\u0000\u0008\u000B\u000C\u001F\tg\nh`)).toBe("a&amp;b&lt;c&gt;d&quot;e&apos;f\tg\nh");
  });

  test("SIREN d'un SIRET, nom de fichier", () => {
    expect(sirenDe("123 456 782 00010")).toBe("123456782");
    expect(nomFichierFacture({ type: "facture", numero: "F2026/001", client_nom: 'A:B*C?"<>|\\' })).toBe("Facture F2026-001 - A-B-C------");
    expect(nomFichierFacture({ type: "avoir", numero: "A1", client_nom: "" })).toBe("Avoir A1 - client");
  });
});
