import "../tests/fuseauParis";
import { describe, expect, test } from "vitest";
import { dansPeriode, htDepense, jourDe, netVente, totalHt, totalTtc } from "./finances";
import { documentCompte } from "./documents";

describe("fonctions de finance", () => {
  test("net d'une vente et HT d'une dépense", () => {
    expect(netVente({ brut: 120, tva: 20, frais: 3.5 })).toBe(96.5);
    expect(netVente({ brut: "12,5" })).toBe(12.5);
    expect(htDepense({ montant_ttc: 60, tva: 10 })).toBe(50);
    expect(htDepense({})).toBe(0);
  });

  test.each([
    ["2026-03-14", "2026-03-14"],
    ["2026-03-14T23:30:00Z", "2026-03-15"],
    ["2026-03-14T22:59:00Z", "2026-03-14"],
  ])("jour de %s → %s", (texte, jour) => {
    expect(jourDe(texte)).toBe(jour);
  });

  test.each([
    ["2026-03-01", true],
    ["2026-03-31", true],
    ["2026-02-28T23:30:00Z", true],
    ["2026-02-28", false],
    ["2026-04-01", false],
    ["", false],
    [null, false],
  ])("dans mars : %s → %s", (date, attendu) => {
    expect(dansPeriode({ debut: "2026-03-01", fin: "2026-03-31" })(date)).toBe(attendu);
  });

  test("sommes au centime", () => {
    expect(totalTtc([{ total_ttc: 0.1 }, { montant_ttc: 0.2 }, {}])).toBe(0.3);
    expect(totalHt([{ total_ht: 10.05 }, { total_ht: "0.1" }, {}])).toBe(10.15);
  });

  test.each([
    ["brouillon", false],
    ["annulee", false],
    ["envoyee", true],
    ["payee", true],
  ])("%s compte : %s", (statut, oui) => {
    expect(documentCompte({ statut })).toBe(oui);
  });
});
