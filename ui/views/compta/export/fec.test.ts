import "../../../tests/fuseauParis";
import { describe, expect, test } from "vitest";
import { fautesFec, soldeCompte } from "../../../tests/controleFec";
import { compteAuxiliaire, construireFec, lignesExportCompta, nomPeriodeFichier, cellulesAvecVirgule } from "./fec";
import type { Vente } from "../../../donnees/lignes";
import type { DocumentVente } from "../../../ventes/documents";
import type { Depense } from "../../../ventes/depenses";
import { dansPeriode } from "../../../ventes/finances";

const doc = (champs: Partial<DocumentVente>) =>
  ({
    type: "facture",
    numero: "F2026-001",
    statut: "envoyee",
    date_emission: "2026-03-02",
    echeance: null,
    client_nom: "Atelier Lune",
    total_ht: 135,
    total_tva: 20.48,
    total_ttc: 155.48,
    lignes: [],
    remise: 15,
    nature: "",
    liee_a: null,
    ...champs,
  }) as DocumentVente;
const vente = (champs: Partial<Vente>): Vente => ({
  id: "shopify:1001",
  source: "shopify",
  date: "2026-03-05T10:00:00Z",
  libelle: "Commande #1001",
  brut: 35,
  tva: 5.83,
  frais: 1.3,
  net: 33.7,
  details: {},
  ...champs,
});
const depense = (champs: Partial<Depense>): Depense => ({
  id: "d1",
  date: "2026-03-10",
  libelle: "Hébergement",
  categorie: "Serveur & base",
  montant_ttc: 24,
  tva: 4,
  fournisseur: "OVH",
  ...champs,
});
const FIRME = { tva_applicable: true };

/** Makes the file and checks it with our checker before handing it to the test. */
function fec(...args: Parameters<typeof construireFec>) {
  const r = construireFec(...args);
  if (r.lignes > 0) expect(fautesFec(r.texte)).toEqual([]);
  return r;
}
const rangs = (texte: string) =>
  texte
    .split("\r\n")
    .slice(1)
    .map((l) => l.split("\t"));
const vue = (texte: string) => rangs(texte).map((c) => [c[2], c[4], c[11], c[12]]);

test("la facture payée de l'exemple, octet pour octet", () => {
  const r = fec({}, [doc({ statut: "payee", payee_le: "2026-03-20" })], [], [], 2026);
  expect(r.nom).toBe("000000000FEC20261231.txt");
  expect(r.lignes).toBe(5);
  expect(r.texte).toBe(
    [
      "JournalCode\tJournalLib\tEcritureNum\tEcritureDate\tCompteNum\tCompteLib\tCompAuxNum\t" +
        "CompAuxLib\tPieceRef\tPieceDate\tEcritureLib\tDebit\tCredit\tEcritureLet\tDateLet\t" +
        "ValidDate\tMontantdevise\tIdevise",
      "VE\tVentes\tVE00001\t20260302\t411000\tClients\tCATELIERLUNE\tAtelier " +
        "Lune\tF2026-001\t20260302\tFacture F2026-001 Atelier Lune\t155,48\t0,00\t\t\t20260302\t\t",
      "VE\tVentes\tVE00001\t20260302\t706000\tPrestations de " +
        "services\t\t\tF2026-001\t20260302\tFacture F2026-001 Atelier " +
        "Lune\t0,00\t135,00\t\t\t20260302\t\t",
      "VE\tVentes\tVE00001\t20260302\t445710\tTVA collectée\t\t\tF2026-001\t20260302\tFacture " +
        "F2026-001 Atelier Lune\t0,00\t20,48\t\t\t20260302\t\t",
      "BQ\tBanque\tBQ00001\t20260320\t512000\tBanque\t\t\tF2026-001\t20260320\tRèglement " +
        "F2026-001 Atelier Lune\t155,48\t0,00\t\t\t20260320\t\t",
      "BQ\tBanque\tBQ00001\t20260320\t411000\tClients\tCATELIERLUNE\tAtelier " +
        "Lune\tF2026-001\t20260320\tRèglement F2026-001 Atelier " +
        "Lune\t0,00\t155,48\t\t\t20260320\t\t",
    ].join("\r\n"),
  );
});

describe("écritures de chaque cas", () => {
  test.each<[string, Parameters<typeof construireFec>, string[][]]>([
    [
      "un avoir de −120 TTC : les trois lignes de l'autre côté",
      [FIRME, [doc({ type: "avoir", numero: "AV-2026-001", total_ttc: -120, total_ht: -100, total_tva: -20 })], [], [], 2026],
      [
        ["VE00001", "411000", "0,00", "120,00"],
        ["VE00001", "706000", "100,00", "0,00"],
        ["VE00001", "445710", "20,00", "0,00"],
      ],
    ],
    [
      "un remboursement en ligne",
      [FIRME, [], [], [vente({ brut: -50, frais: -1, tva: -8.33 })], 2026],
      [
        ["VE00001", "512000", "0,00", "49,00"],
        ["VE00001", "622800", "0,00", "1,00"],
        ["VE00001", "707000", "41,67", "0,00"],
        ["VE00001", "445710", "8,33", "0,00"],
      ],
    ],
    [
      "une entreprise en franchise : pas de ligne de TVA, deux lignes par écriture",
      [{ tva_applicable: false }, [doc({ total_ht: 100, total_tva: 0, total_ttc: 100 })], [depense({ tva: 0 })], [], 2026],
      [
        ["VE00001", "411000", "100,00", "0,00"],
        ["VE00001", "706000", "0,00", "100,00"],
        ["AC00001", "651000", "24,00", "0,00"],
        ["AC00001", "401000", "0,00", "24,00"],
        ["BQ00001", "401000", "24,00", "0,00"],
        ["BQ00001", "512000", "0,00", "24,00"],
      ],
    ],
    [
      "le règlement d'une facture émise l'année d'avant a son écriture de banque l'année du paiement",
      [FIRME, [doc({ date_emission: "2025-12-20", statut: "payee", payee_le: "2026-01-10" })], [], [], 2026],
      [
        ["BQ00001", "512000", "155,48", "0,00"],
        ["BQ00001", "411000", "0,00", "155,48"],
      ],
    ],
    [
      "une facture émise en décembre, payée en janvier : sa vente seule",
      [FIRME, [doc({ date_emission: "2025-12-20", statut: "payee", payee_le: "2026-01-10" })], [], [], 2025],
      [
        ["VE00001", "411000", "155,48", "0,00"],
        ["VE00001", "706000", "0,00", "135,00"],
        ["VE00001", "445710", "0,00", "20,48"],
      ],
    ],
    [
      "brouillons et devis ne comptent pas ; une vente non payée non plus",
      [FIRME, [doc({ statut: "brouillon" }), doc({ type: "devis" })], [], [vente({ details: { paye: false } })], 2026],
      [],
    ],
    [
      "une facture émise puis annulée sans avoir ne sort pas du fichier",
      [FIRME, [doc({ statut: "annulee" })], [], [], 2026],
      [
        ["VE00001", "411000", "155,48", "0,00"],
        ["VE00001", "706000", "0,00", "135,00"],
        ["VE00001", "445710", "0,00", "20,48"],
      ],
    ],
    [
      "une facture annulée par son avoir reste, l'avoir l'annule : le client et les produits s'équilibrent",
      [
        FIRME,
        [
          doc({ id: "f9", statut: "annulee", total_ht: 100, total_tva: 20, total_ttc: 120 }),
          doc({
            id: "a9",
            type: "avoir",
            numero: "AV-2026-001",
            liee_a: "f9",
            date_emission: "2026-03-04",
            total_ht: -100,
            total_tva: -20,
            total_ttc: -120,
          }),
        ],
        [],
        [],
        2026,
      ],
      [
        ["VE00001", "411000", "120,00", "0,00"],
        ["VE00001", "706000", "0,00", "100,00"],
        ["VE00001", "445710", "0,00", "20,00"],
        ["VE00002", "411000", "0,00", "120,00"],
        ["VE00002", "706000", "100,00", "0,00"],
        ["VE00002", "445710", "20,00", "0,00"],
      ],
    ],
  ])("%s", (_, args, attendu) => {
    const r = fec(...args);
    expect(vue(r.texte)).toEqual(attendu);
    expect(r.lignes).toBe(attendu.length);
  });

  test("les ventes suivent le compteur VE des factures, les règlements de dépenses le compteur BQ", () => {
    const r = fec(
      FIRME,
      [doc({ statut: "payee", payee_le: "2026-03-03" }), doc({ numero: "F2026-002", date_emission: "2026-03-04" })],
      [
        depense({}),
        depense({
          id: "d2",
          libelle: "Café\tclient\r\n",
          categorie: "Inconnue",
          fournisseur: "",
          montant_ttc: 7.5,
          tva: 0,
          date: "2026-03-11",
        }),
      ],
      [vente({}), vente({ id: "stripe:ch_123", source: "stripe", date: "2026-03-01T08:00:00Z", libelle: "Paiement" })],
      2026,
    );
    const numeros = [...new Set(rangs(r.texte).map((c) => c[2]))];
    expect(numeros).toEqual(["VE00001", "BQ00001", "VE00002", "VE00003", "VE00004", "AC00001", "BQ00002", "AC00002", "BQ00003"]);
    const venteStripe = rangs(r.texte).find((c) => c[2] === "VE00003")!;
    expect([venteStripe[8], venteStripe[10], venteStripe[3]]).toEqual(["ch_123", "Stripe Paiement", "20260301"]);
    const cafe = rangs(r.texte).filter((c) => c[2] === "AC00002");
    expect(cafe.map((c) => [c[4], c[6], c[7], c[10]])).toEqual([
      ["628000", "", "", "Café client"],
      ["401000", "FCAFECLIENT", "Café client", "Café client"],
    ]);
  });

  test("une période de brouillons seuls : aucune ligne ; une entreprise avec SIRET nomme le fichier de son SIREN", () => {
    expect(fec(FIRME, [doc({ statut: "brouillon" })], [], [], 2026).lignes).toBe(0);
    expect(fec({ siret: "123 456 782 00010" }, [], [], [], { debut: "2026-04-01", fin: "2026-06-30" }).nom).toBe(
      "123456782FEC20260630.txt",
    );
  });
});

test(
  "deux années de règlements tardifs et de factures annulées par avoir : chaque fichier " + "s'équilibre et le compte client se solde",
  () => {
    const documents = [
      doc({
        id: "f1",
        numero: "F2025-040",
        date_emission: "2025-12-20",
        statut: "payee",
        payee_le: "2026-01-09",
        client_nom: "Atelier Lune",
      }),
      doc({
        id: "f2",
        numero: "F2025-041",
        date_emission: "2025-12-22",
        statut: "annulee",
        client_nom: "Café Zoé",
        total_ht: 50,
        total_tva: 10,
        total_ttc: 60,
      }),
      doc({
        id: "a2",
        type: "avoir",
        numero: "AV-2026-001",
        liee_a: "f2",
        date_emission: "2026-01-05",
        client_nom: "Café Zoé",
        total_ht: -50,
        total_tva: -10,
        total_ttc: -60,
      }),
      doc({
        id: "f3",
        numero: "F2026-001",
        date_emission: "2026-02-02",
        statut: "payee",
        payee_le: "2026-02-20",
        client_nom: "Marc Petit",
        total_ht: 12.5,
        total_tva: 2.5,
        total_ttc: 15,
      }),
      doc({
        id: "f4",
        numero: "F2026-002",
        date_emission: "2026-03-02",
        statut: "annulee",
        client_nom: "Marc Petit",
        total_ht: 10,
        total_tva: 2,
        total_ttc: 12,
      }),
      doc({
        id: "a4",
        type: "avoir",
        numero: "AV-2026-002",
        liee_a: "f4",
        date_emission: "2026-03-03",
        client_nom: "Marc Petit",
        total_ht: -10,
        total_tva: -2,
        total_ttc: -12,
      }),
    ];
    const annees = [fec(FIRME, documents, [], [], 2025), fec(FIRME, documents, [], [], 2026)];
    expect([
      ...soldeCompte(
        annees.map((a) => a.texte),
        "411000",
      ).values(),
    ]).toEqual([0, 0, 0]);
    expect([
      ...soldeCompte(
        annees.map((a) => a.texte),
        "512000",
      ).values(),
    ]).toEqual([17048]);
    expect([...soldeCompte([annees[1].texte], "706000").values()].reduce((t, x) => t + x, 0)).toBe(-1250 + 5000);
  },
);

test.each([
  ["Café Zoé & fils, Paris 11e", "CCAFEZOEFILSPAR"],
  ["", ""],
  ["ÉÈ", "CEE"],
])("compte auxiliaire de %j", (nom, attendu) => {
  expect(compteAuxiliaire("C", nom)).toBe(attendu);
});

test.each([
  [{ debut: "2026-01-01", fin: "2026-12-31" }, "2026"],
  [{ debut: "2026-04-01", fin: "2026-06-30" }, "T2-2026"],
  [{ debut: "2026-03-01", fin: "2026-03-31" }, "2026-03"],
  [{ debut: "2026-03-05", fin: "2026-04-10" }, "2026-03-05 au 2026-04-10"],
])("nom de période %j", (p, attendu) => {
  expect(nomPeriodeFichier(p)).toBe(attendu);
});

test(
  "le détail CSV : documents, ventes puis dépenses, en forme détaillée et simple, jours et " +
    "montants écrits comme partout (02/03/2026, 1,30)",
  () => {
    const dans = dansPeriode({ debut: "2026-03-01", fin: "2026-03-31" });
    const documents = [
      doc({ nature: "acompte", statut: "envoyee", echeance: "2026-03-05" }),
      doc({ numero: "", statut: "brouillon", date_emission: "2026-03-03" }),
    ];
    const ventes = [vente({ details: { paye: false } })];
    const depenses = [depense({ charge_id: "c1" })];
    expect(cellulesAvecVirgule(lignesExportCompta(documents, ventes, depenses, dans, true))).toEqual([
      ["Type", "Numéro / libellé", "Date", "Client / fournisseur", "Catégorie", "Statut", "HT", "TVA", "TTC", "Commission"],
      ["Facture", "F2026-001", "02/03/2026", "Atelier Lune", "Acompte", "En retard", "135,00", "20,48", "155,48", "0,00"],
      ["Facture", "", "03/03/2026", "Atelier Lune", "", "Brouillon", "135,00", "20,48", "155,48", "0,00"],
      ["Vente en ligne", "Commande #1001", "05/03/2026", "Boutique Shopify", "", "Encaissé", "29,17", "5,83", "35,00", "1,30"],
      ["Charge fixe", "Hébergement", "10/03/2026", "OVH", "Serveur & base", "", "20,00", "4,00", "24,00", "0,00"],
    ]);
    expect(lignesExportCompta(documents, ventes, depenses, dans, false).map((l) => l.slice(0, 5))).toEqual([
      ["Type", "Numéro / libellé", "Date", "Client / fournisseur", "Catégorie"],
      ["Facture", "F2026-001", "02/03/2026", "Atelier Lune", "envoyee"],
      ["Vente en ligne", "Commande #1001", "05/03/2026", "Boutique Shopify", ""],
      ["Charge fixe", "Hébergement", "10/03/2026", "OVH", "Serveur & base"],
    ]);
  },
);

test("le contrôleur repère une écriture déséquilibrée, une date et un montant mal écrits", () => {
  const bon = construireFec(FIRME, [doc({})], [], [], 2026).texte;
  const faux = bon
    .replace("\t0,00\t135,00\t", "\t0,00\t135,01\t")
    .replace("20260302\t445710", "2026-03-02\t445710")
    .replace("\t20,48\t", "\t20.48\t");
  expect(fautesFec(faux)).toEqual([
    "ligne 4 : EcritureDate « 2026-03-02 »",
    "ligne 4 : Credit « 20.48 »",
    "VE00001 déséquilibrée de -0.01",
  ]);
  expect(fautesFec(`${bon}\r\n`)).toContain("saut de ligne après la dernière ligne");
});
