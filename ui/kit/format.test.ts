import { describe, expect, test, vi } from "vitest";
import {
  arrondiCents,
  avecPoint,
  dateCourte,
  dateLongue,
  eurosRonds,
  formaterEuros,
  heureCourte,
  ilYa,
  jourIso,
  lireNombre,
  saisieMontant,
  saisieNombre,
  nombreFr,
  texteCompte,
  totauxLignes,
} from "./format";

// Intl's French output uses a narrow no-break space for grouping and a no-break space before "€".
const fine = "\u202f";
const insecable = "\u00a0";

describe("textes de montants et de nombres", () => {
  test.each([
    [1234.5, `1${fine}234,50${insecable}€`],
    [0, `0,00${insecable}€`],
    [null, `0,00${insecable}€`],
    [undefined, `0,00${insecable}€`],
    [-12.3, `-12,30${insecable}€`],
  ])("formaterEuros(%s)", (montant, attendu) => {
    expect(formaterEuros(montant)).toBe(attendu);
  });

  test.each([
    [1234.5, `1${fine}235${insecable}€`],
    [0, `0${insecable}€`],
    [null, `0${insecable}€`],
  ])("eurosRonds(%s)", (montant, attendu) => {
    expect(eurosRonds(montant)).toBe(attendu);
  });

  test.each([
    [0, "0"],
    [1234567, `1${fine}234${fine}567`],
    [12.5, "12,5"],
    [null, "—"],
    [undefined, "—"],
  ])("nombreFr(%s)", (n, attendu) => {
    expect(nombreFr(n)).toBe(attendu);
  });

  test.each([
    [0, "0 élément"],
    [1, "1 élément"],
    [2, "2 éléments"],
    [1200, `1${fine}200 éléments`],
  ])("texteCompte(%s)", (n, attendu) => {
    expect(texteCompte(n, "élément")).toBe(attendu);
  });
});

describe("lireNombre", () => {
  test.each<[unknown, number]>([
    ["", 0],
    ["abc", 0],
    [null, 0],
    [undefined, 0],
    ["  12,50  ", 12.5],
    ["1 234,5", 1234.5],
    [`1${fine}234,5`, 1234.5],
    ["12,5,3", 0],
    ["12.5", 12.5],
    [42, 42],
    ["-3,2", -3.2],
  ])("lireNombre(%j) = %s", (x, attendu) => {
    expect(lireNombre(x)).toBe(attendu);
  });
});

describe("nombres rendus à leur champ", () => {
  test.each<[unknown, string, string]>([
    [6.5, "6,50", "6,5"],
    ["6.5", "6,50", "6,5"],
    [1234.5, "1234,50", "1234,5"],
    [-3.2, "-3,20", "-3,2"],
    [20, "20,00", "20"],
    [0, "0,00", "0"],
    [0.1 + 0.2, "0,30", "0,3"],
    [null, "", ""],
    [undefined, "", ""],
    ["", "", ""],
  ])("%j : montant « %s », nombre « %s »", (x, montant, nombre) => {
    expect(saisieMontant(x)).toBe(montant);
    expect(saisieNombre(x)).toBe(nombre);
  });

  test.each([6.5, 1234.56, -0.05, 5.5, 12])("%s relu depuis son champ redonne le même nombre", (x) => {
    expect(lireNombre(saisieMontant(x))).toBe(arrondiCents(x));
    expect(lireNombre(saisieNombre(x))).toBe(x);
  });
});

describe("arrondiCents", () => {
  test.each([
    [1.005, 1.01],
    [0.285, 0.29],
    [1.015, 1.02],
    [2.675, 2.68],
    [10.235, 10.24],
    [0.125, 0.13],
    [1.004, 1],
    [0.1 + 0.2, 0.3],
    [-1.005, -1],
    [-1.006, -1.01],
    [0, 0],
    [1e-7, 0],
    [123456789.125, 123456789.13],
  ])("arrondiCents(%s) = %s", (x, attendu) => {
    expect(arrondiCents(x)).toBe(attendu);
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

describe("dates et heures", () => {
  test.each([
    ["2026-02-03", "3 févr."],
    ["", "—"],
    [null, "—"],
  ])("dateCourte(%j)", (d, attendu) => {
    expect(dateCourte(d)).toBe(attendu);
  });

  test("dateLongue et heureCourte", () => {
    expect(dateLongue("2025-02-03")).toBe("lundi 3 février");
    expect(dateLongue(undefined)).toBe("—");
    expect(heureCourte(new Date(2026, 0, 5, 9, 5))).toBe("09:05");
  });

  test("jourIso donne le jour local, pas le jour en UTC", () => {
    vi.stubEnv("TZ", "Europe/Paris");
    expect(jourIso(new Date(2026, 5, 30, 23, 30))).toBe("2026-06-30");
    expect(jourIso(new Date(2026, 0, 1, 0, 15))).toBe("2026-01-01");
    vi.unstubAllEnvs();
  });

  const maintenant = new Date(2026, 5, 15, 12, 0, 0).getTime();
  test.each([
    [59, "à l'instant"],
    [60, "il y a 1 min"],
    [3599, "il y a 59 min"],
    [3600, "il y a 1 h"],
    [86399, "il y a 23 h"],
    [86400 * 6.5, "il y a 6 j"],
    [86400 * 8, "7 juin"],
  ])("ilYa de %s s", (secondes, attendu) => {
    expect(ilYa(new Date(maintenant - secondes * 1000), maintenant)).toBe(attendu);
  });
});

test.each([
  ["Enregistré", "Enregistré."],
  ["Fait.", "Fait."],
  ["", "."],
])("avecPoint(%j)", (phrase, attendu) => {
  expect(avecPoint(phrase)).toBe(attendu);
});
