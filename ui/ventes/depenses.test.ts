import "../tests/fuseauParis";
import { describe, expect, test } from "vitest";
import { jourIso } from "../kit/format";
import { categorieDepense, chargeActive, depenseDepuis, echeancesCharge, prochaineEcheanceCharge, type Frequence } from "./depenses";

describe("catégorie d'une dépense d'après ses mots", () => {
  test.each([
    ["Abonnement Figma", "Logiciels & abonnements"],
    ["LOGICIEL compta", "Logiciels & abonnements"],
    ["Loyer décembre", "Loyer & charges"],
    ["Électricité", "Loyer & charges"],
    ["Frais bancaires", "Banque & assurances"],
    ["Assurance RC", "Banque & assurances"],
    ["Carburant", "Déplacements"],
    ["Restaurant client", "Repas"],
    ["Campagne pub", "Pub & réseaux"],
    ["Achat de stock", "Produits / stock"],
    ["Matériel photo", "Matériel"],
    ["Abonnement loyer", "Logiciels & abonnements"],
    ["", "Autre"],
    [null, "Autre"],
  ])("%j → %s", (texte, attendue) => {
    expect(categorieDepense(texte)).toBe(attendue);
  });
});

test("une dépense tirée d'un débit bancaire", () => {
  expect(
    depenseDepuis({
      date: "2026-03-03T08:00:00Z",
      libelle: "PRLV SEPA OVH 0303",
      contrepartie: "OVH",
      categorie: "Abonnements",
      montant: -15.99,
    }),
  ).toEqual({
    date: "2026-03-03",
    libelle: "OVH",
    fournisseur: "OVH",
    montant_ttc: 15.99,
    tva: 0,
    categorie: "Logiciels & abonnements",
    note: "PRLV SEPA OVH 0303",
  });
  expect(depenseDepuis({ date: "2026-03-03", libelle: "Retrait", montant: -40 })).toEqual({
    date: "2026-03-03",
    libelle: "Retrait",
    fournisseur: "",
    montant_ttc: 40,
    tva: 0,
    categorie: "Autre",
    note: "Retrait",
  });
});

describe("échéances d'une charge fixe", () => {
  const jours = (dates: Date[]) => dates.map((d) => jourIso(d));
  test.each<[string, Frequence, string, string | null, string, string, string[]]>([
    [
      "mensuelle du 31 : le mois court déborde",
      "mensuelle",
      "2026-01-31",
      null,
      "2026-01-01",
      "2026-06-30",
      ["2026-01-31", "2026-03-03", "2026-03-31", "2026-05-01", "2026-05-31"],
    ],
    [
      "mensuelle du 31, année bissextile",
      "mensuelle",
      "2028-01-31",
      null,
      "2028-01-01",
      "2028-03-31",
      ["2028-01-31", "2028-03-02", "2028-03-31"],
    ],
    [
      "trimestrielle",
      "trimestrielle",
      "2026-01-15",
      null,
      "2026-01-01",
      "2026-12-31",
      ["2026-01-15", "2026-04-15", "2026-07-15", "2026-10-15"],
    ],
    ["annuelle, arrêtée par sa fin", "annuelle", "2024-06-01", "2026-01-01", "2024-01-01", "2030-12-31", ["2024-06-01", "2025-06-01"]],
    ["une seule fois", "unique", "2026-02-10", null, "2026-01-01", "2026-12-31", ["2026-02-10"]],
  ])("%s", (_, frequence, debut, fin, de, a, attendues) => {
    expect(jours(echeancesCharge({ frequence, debut, fin }, new Date(`${de}T00:00:00`), new Date(`${a}T23:59:59`)))).toEqual(attendues);
  });

  test("la prochaine échéance est strictement après l'instant donné ; une charge unique passée n'en a plus", () => {
    const charge = { frequence: "mensuelle" as const, debut: "2026-01-31", fin: null };
    expect(jourIso(prochaineEcheanceCharge(charge, new Date(2026, 2, 3, 12))!)).toBe("2026-03-31");
    expect(jourIso(prochaineEcheanceCharge(charge, new Date(2026, 2, 3, 11))!)).toBe("2026-03-03");
    expect(prochaineEcheanceCharge({ frequence: "unique", debut: "2026-02-10", fin: null }, new Date(2026, 2, 14))).toBeNull();
    expect(prochaineEcheanceCharge({ frequence: "mensuelle", debut: "2026-01-05", fin: "2026-02-28" }, new Date(2026, 2, 14))).toBeNull();
  });

  test("active sans fin ou avec une fin aujourd'hui ou plus tard", () => {
    expect([null, "2026-03-14", "2026-03-13"].map((fin) => chargeActive({ fin }, "2026-03-14"))).toEqual([true, true, false]);
  });
});
