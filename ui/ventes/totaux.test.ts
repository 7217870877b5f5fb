import { describe, expect, test } from "vitest";
import { totauxDoc, ventilationDoc } from "./documents";
import { totauxLignes, ventilerTva } from "./totaux";

const l = (quantite: unknown, prix_ht: unknown, tva: unknown) => ({ designation: "", quantite, prix_ht, tva }) as never;

// Worked documents: lines, discount, VAT liability, kind, then the expected HT, TVA and TTC.
const DOCUMENTS = [
  { cas: "premier document vide", lignes: [l(1, 0, 20)], remise: 0, tva: true, type: "facture", ht: 0, tvaAttendue: 0, ttc: 0 },
  { cas: "un taux", lignes: [l(2, 50, 20)], remise: 0, tva: true, type: "facture", ht: 100, tvaAttendue: 20, ttc: 120 },
  {
    cas: "deux taux",
    lignes: [l(1, 10.3, 20), l(1, 45, 5.5)],
    remise: 0,
    tva: true,
    type: "facture",
    ht: 55.3,
    tvaAttendue: 4.54,
    ttc: 59.84,
  },
  {
    cas: "remise répartie",
    lignes: [l(1, 100, 20), l(1, 50, 5.5)],
    remise: 15,
    tva: true,
    type: "facture",
    ht: 135,
    tvaAttendue: 20.48,
    ttc: 155.48,
  },
  { cas: "remise d'un euro", lignes: [l(1, 10, 20)], remise: 1, tva: true, type: "facture", ht: 9, tvaAttendue: 1.8, ttc: 10.8 },
  { cas: "remise sur deux lignes", lignes: [l(2, 50, 20)], remise: 10, tva: true, type: "facture", ht: 90, tvaAttendue: 18, ttc: 108 },
  { cas: "moitié 1,005", lignes: [l(1, 1.005, 0)], remise: 0, tva: true, type: "facture", ht: 1.01, tvaAttendue: 0, ttc: 1.01 },
  { cas: "moitié 0,285", lignes: [l(1, 0.285, 0)], remise: 0, tva: true, type: "facture", ht: 0.29, tvaAttendue: 0, ttc: 0.29 },
  { cas: "3 × 0,335", lignes: [l(3, 0.335, 20)], remise: 0, tva: true, type: "facture", ht: 1.01, tvaAttendue: 0.2, ttc: 1.21 },
  { cas: "TVA à la moitié", lignes: [l(1, 12.25, 10)], remise: 0, tva: true, type: "facture", ht: 12.25, tvaAttendue: 1.23, ttc: 13.48 },
  {
    cas: "saisie française",
    lignes: [l("1", "1 234,5", "20")],
    remise: "0",
    tva: true,
    type: "facture",
    ht: 1234.5,
    tvaAttendue: 246.9,
    ttc: 1481.4,
  },
  { cas: "lettres", lignes: [l("deux", "abc", "x")], remise: "", tva: true, type: "facture", ht: 0, tvaAttendue: 0, ttc: 0 },
  {
    cas: "remise plus grande que les lignes",
    lignes: [l(1, 30, 20)],
    remise: 50,
    tva: true,
    type: "facture",
    ht: -20,
    tvaAttendue: 0,
    ttc: -20,
  },
  {
    cas: "franchise de TVA",
    lignes: [l(1, 100, 20), l(2, 5, 5.5)],
    remise: 0,
    tva: false,
    type: "facture",
    ht: 110,
    tvaAttendue: 0,
    ttc: 110,
  },
  { cas: "acompte de 30 %", lignes: [l(1, 300, 20)], remise: 0, tva: true, type: "facture", ht: 300, tvaAttendue: 60, ttc: 360 },
  {
    cas: "solde avec déduction d'acompte",
    lignes: [l(1, 1000, 20), l(-1, 300, 20)],
    remise: 0,
    tva: true,
    type: "facture",
    ht: 700,
    tvaAttendue: 140,
    ttc: 840,
  },
  {
    cas: "avoir",
    lignes: [l(1, 10.3, 20), l(1, 45, 5.5)],
    remise: 0,
    tva: true,
    type: "avoir",
    ht: -55.3,
    tvaAttendue: -4.54,
    ttc: -59.84,
  },
  { cas: "avoir vide", lignes: [l(1, 0, 20)], remise: 0, tva: true, type: "avoir", ht: 0, tvaAttendue: 0, ttc: 0 },
];

describe("totaux d'un document", () => {
  test.each(DOCUMENTS)("$cas", ({ lignes, remise, tva, type, ht, tvaAttendue, ttc }) => {
    const totaux = totauxDoc({ type, lignes, remise } as never, tva);
    expect(totaux).toEqual({ ht, tva: tvaAttendue, ttc });
    expect(Object.is(totaux.ht, -0) || Object.is(totaux.tva, -0) || Object.is(totaux.ttc, -0)).toBe(false);
    // TTC = HT + TVA to the cent, always
    expect(Math.round(totaux.ttc * 100)).toBe(Math.round(totaux.ht * 100) + Math.round(totaux.tva * 100));
  });
});

describe("ventilation par taux", () => {
  test("les bases des taux font le HT et leur TVA fait la TVA", () => {
    const v = ventilerTva([l(1, 100, 20), l(1, 50, 5.5), l(3, 9.99, 20)], 15);
    expect(v.groupes).toEqual([
      { taux: 20, base: 119.14, tva: 23.83 },
      { taux: 5.5, base: 45.83, tva: 2.52 },
    ]);
    expect(v).toMatchObject({ lignes: 179.97, remise: 15, ht: 164.97, tva: 26.35, ttc: 191.32 });
  });

  // lines, discount → bases per rate in the order the rates appear: the largest group first gets its rounded share, the last what is left
  test.each([
    ["trois taux égaux : le dernier prend le centime", [l(1, 10, 20), l(1, 10, 10), l(1, 10, 5.5)], 0.01, [10, 10, 9.99]],
    ["0,50 à 5,5 % et 1,50 à 20 % avec 0,02 de remise", [l(1, 0.5, 5.5), l(1, 1.5, 20)], 0.02, [0.5, 1.48]],
    ["100 à 20 % et 50 à 5,5 % avec 10 de remise", [l(1, 100, 20), l(1, 50, 5.5)], 10, [93.33, 46.67]],
  ])("%s", (_cas, lignes, remise, bases) => {
    const v = ventilerTva(lignes, remise);
    expect(v.groupes.map((g) => g.base)).toEqual(bases);
    expect(Math.round(v.ht * 100)).toBe(v.groupes.reduce((t, g) => t + Math.round(g.base * 100), 0));
  });

  test("un avoir inverse chaque taux", () => {
    const v = ventilationDoc({ type: "avoir", lignes: [l(1, 45, 5.5)], remise: 0 } as never, true);
    expect(v.groupes).toEqual([{ taux: 5.5, base: -45, tva: -2.48 }]);
  });

  test("en franchise tout est à 0 %", () => {
    expect(ventilerTva([l(1, 100, 20), l(1, 10, 5.5)], 0, false).groupes).toEqual([{ taux: 0, base: 110, tva: 0 }]);
  });
});

describe("totauxLignes", () => {
  const ligne = { quantite: 2, prix_ht: 50, tva: 20 };
  test.each([
    ["une ligne remisée", [ligne], 10, true, { ht: 90, tva: 18, ttc: 108 }],
    ["sans TVA", [ligne], 10, false, { ht: 90, tva: 0, ttc: 90 }],
    ["remise de tout", [ligne], 100, true, { ht: 0, tva: 0, ttc: 0 }],
    ["remise au-delà", [ligne], 150, true, { ht: -50, tva: 0, ttc: -50 }],
    ["valeurs saisies, TTC = HT + TVA", [{ quantite: "3", prix_ht: "0,335", tva: "5,5" }], 0, true, { ht: 1.01, tva: 0.06, ttc: 1.07 }],
    [
      "remise sur deux taux",
      [
        { quantite: 1, prix_ht: 100, tva: 20 },
        { quantite: 1, prix_ht: 50, tva: 5.5 },
      ],
      15,
      true,
      { ht: 135, tva: 20.48, ttc: 155.48 },
    ],
    ["deux taux", [ligne, { quantite: 1, prix_ht: 10, tva: 5.5 }], 0, true, { ht: 110, tva: 20.55, ttc: 130.55 }],
  ])("%s", (_nom, lignes, remise, avecTva, attendu) => {
    expect(totauxLignes(lignes, remise, avecTva)).toEqual(attendu);
  });
});
