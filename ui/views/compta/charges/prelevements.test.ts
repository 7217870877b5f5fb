import "../../../tests/fuseauParis";
import { beforeEach, describe, expect, test } from "vitest";
import { detecterPrelevements, ignorerPrelevement, nettoyerLibelle, prelevementsIgnores } from "./prelevements";

const MAINTENANT = new Date(2026, 2, 14, 10).getTime();
const debit = (date: string, montant: number, libelle: string, champs: Record<string, unknown> = {}) => ({
  date,
  montant: -montant,
  libelle,
  contrepartie: null,
  categorie: "Abonnements",
  ...champs,
});

test.each([
  ["PRLV SEPA Spotify Février 2026 REF 88123", "SPOTIFY REF"],
  ["CB  Café-Zoé 12/03", "CAFE ZOE"],
  ["VIR Loyer MARS atelier", "LOYER ATELIER"],
  ["", ""],
])("libellé nettoyé de %j", (texte, attendu) => {
  expect(nettoyerLibelle(texte)).toBe(attendu);
});

describe("prélèvements qui reviennent chaque mois", () => {
  test.each([
    [
      "15,99 € le 3 de chaque mois : proposé",
      [debit("2026-01-03", 15.99, "PRLV SPOTIFY"), debit("2026-02-03", 15.99, "PRLV SPOTIFY"), debit("2026-03-03", 15.99, "PRLV SPOTIFY")],
      [],
      ["SPOTIFY"],
    ],
    [
      "un montant à plus de 10 % de la moyenne : rien",
      [debit("2026-01-03", 15.99, "PRLV SPOTIFY"), debit("2026-02-03", 15.99, "PRLV SPOTIFY"), debit("2026-03-03", 19.99, "PRLV SPOTIFY")],
      [],
      [],
    ],
    ["43 jours d'écart : rien", [debit("2026-01-03", 15.99, "PRLV SPOTIFY"), debit("2026-02-15", 15.99, "PRLV SPOTIFY")], [], []],
    ["un seul mois : rien", [debit("2026-03-01", 9, "PRLV OVH"), debit("2026-03-30", 9, "PRLV OVH")], [], []],
    [
      "l'URSSAF n'est jamais proposée",
      [debit("2026-01-05", 300, "PRLV SEPA URSSAF 123456"), debit("2026-02-05", 300, "PRLV SEPA URSSAF 123457")],
      [],
      [],
    ],
    [
      "un virement interne non plus",
      [
        debit("2026-01-05", 50, "VIR EPARGNE", { categorie: "Virement interne" }),
        debit("2026-02-05", 50, "VIR EPARGNE", { categorie: "Virement interne" }),
      ],
      [],
      [],
    ],
    [
      "un mot déjà dans une charge connue : rien",
      [debit("2026-01-10", 12, "ABONNEMENT CLOUD"), debit("2026-02-10", 12, "ABONNEMENT CLOUD")],
      [{ libelle: "Abonnement hébergement", fournisseur: null }],
      [],
    ],
    ["plus vieux que 120 jours : oublié", [debit("2025-09-03", 15.99, "PRLV SPOTIFY"), debit("2025-10-03", 15.99, "PRLV SPOTIFY")], [], []],
  ])("%s", (_, mouvements, charges, cles) => {
    expect(detecterPrelevements(mouvements, charges, MAINTENANT).map((p) => p.cle)).toEqual(cles);
  });

  test("les valeurs sont celles du dernier débit ; le plus gros d'abord", () => {
    const mouvements = [
      debit("2026-02-03", 15.99, "PRLV SPOTIFY"),
      debit("2026-03-03", 15.99, "PRLV SPOTIFY"),
      debit("2026-02-07", 600, "PRLV", { contrepartie: "SCI du Port", categorie: "Loyer" }),
      debit("2026-03-07", 600, "PRLV", { contrepartie: "SCI du Port", categorie: "Loyer" }),
      { date: "2026-03-05", montant: 1200, libelle: "VIR CLIENT" },
    ];
    expect(detecterPrelevements(mouvements, [], MAINTENANT)).toEqual([
      {
        cle: "SCI DU PORT",
        libelle: "SCI du Port",
        fournisseur: "SCI du Port",
        montant: 600,
        jour: 7,
        fois: 2,
        derniere: "2026-03-07",
        categorie: "Loyer",
      },
      {
        cle: "SPOTIFY",
        libelle: "PRLV SPOTIFY",
        fournisseur: "",
        montant: 15.99,
        jour: 3,
        fois: 2,
        derniere: "2026-03-03",
        categorie: "Abonnements",
      },
    ]);
  });
});

describe("prélèvements ignorés sur cet ordinateur", () => {
  beforeEach(() => localStorage.clear());
  test("une valeur illisible compte comme une liste vide ; ignorer ajoute la clé une fois", () => {
    localStorage.setItem("vestrio-prelevements-ignores", "{pas du json");
    expect(prelevementsIgnores()).toEqual([]);
    ignorerPrelevement("SPOTIFY");
    ignorerPrelevement("SPOTIFY");
    expect(JSON.parse(localStorage.getItem("vestrio-prelevements-ignores")!)).toEqual(["SPOTIFY"]);
  });
});
