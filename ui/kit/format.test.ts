import { describe, expect, test, vi } from "vitest";
import {
  arrondiCents,
  avecPoint,
  dateCourte,
  dateLongue,
  estVide,
  eurosRonds,
  formaterEuros,
  heureCourte,
  ilYa,
  jourIso,
  lectureMontant,
  lireMontant,
  lireNombre,
  midiDuJour,
  saisieMontant,
  saisieNombre,
  nombreArrondi,
  nombreFr,
  pluriel,
  texteCompte,
  virgule,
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
    ["2026-03-29", [2026, 2, 29]],
    ["2026-10-25T23:30:00Z", [2026, 9, 25]],
  ])("midiDuJour(%s) : ce jour-là à midi", (jour, [a, m, j]) => {
    const d = midiDuJour(jour);
    expect([d.getFullYear(), d.getMonth(), d.getDate(), d.getHours(), d.getMinutes()]).toEqual([a, m, j, 12, 0]);
  });

  test.each<[unknown, boolean]>([
    [null, true],
    [undefined, true],
    ["", true],
    [0, false],
    [false, false],
    [" ", false],
    ["0", false],
  ])("estVide(%j)", (x, attendu) => {
    expect(estVide(x)).toBe(attendu);
  });

  test.each([
    [2.456, "2,46"],
    [3, "3"],
    [1200.5, `1${fine}200,5`],
  ])("nombreArrondi(%s)", (x, attendu) => {
    expect(nombreArrondi(x)).toBe(attendu);
  });

  test.each([
    [12.5, "12,5"],
    [20, "20"],
    [-0.25, "-0,25"],
    ["1.50", "1,50"],
    [null, ""],
    [undefined, ""],
  ])("virgule(%s)", (x, attendu) => {
    expect(virgule(x)).toBe(attendu);
  });

  test.each([
    [0, "0 élément"],
    [1, "1 élément"],
    [2, "2 éléments"],
    [1200, `1${fine}200 éléments`],
  ])("texteCompte(%s)", (n, attendu) => {
    expect(texteCompte(n, "élément")).toBe(attendu);
  });

  test.each([
    [1, "facture", "1 facture"],
    [2, "facture", "2 factures"],
    [3, "mois", "3 mois"],
    [2, "bon de commande", "2 bon de commandes"],
    [0, "vente", "0 vente"],
  ])("texteCompte(%s, %s)", (n, mot, attendu) => {
    expect(texteCompte(n, mot)).toBe(attendu);
  });

  test("texteCompte avec un pluriel à part", () => {
    expect(texteCompte(1, "créneau", "créneaux")).toBe("1 créneau");
    expect(texteCompte(3, "créneau", "créneaux")).toBe("3 créneaux");
  });

  test.each([
    [0, "", ""],
    [1, "", ""],
    [2, "", "s"],
    [1, "client", "client"],
    [4, "fidèle", "fidèles"],
  ])("pluriel(%s, %j)", (n, mot, attendu) => {
    expect(pluriel(n, mot)).toBe(attendu);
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

describe("montants tapés", () => {
  test.each([
    ["12,50", 12.5],
    ["12.5", 12.5],
    ["1 200,00", 1200],
    ["1\u202f200", 1200],
    ["1\u00a0200", 1200],
    ["", 0],
    ["-3,5", -3.5],
    ["0,285", 0.29],
  ])("%j se lit %d", (texte, attendu) => {
    expect(lireMontant(texte, "Montant TTC")).toBe(attendu);
    expect(lectureMontant(texte, "Prix")).toEqual({ montant: attendu, erreur: "" });
  });
  test.each(["12,5.3", "12,50 €", "douze", "1,2,3", "--4"])("%j est refusé en français", (texte) => {
    const message = `Montant TTC illisible : « ${texte} ». Écris par exemple 12,50.`;
    expect(() => lireMontant(texte, "Montant TTC")).toThrow(message);
    expect(lectureMontant(texte, "Montant TTC")).toEqual({ montant: 0, erreur: message });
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
