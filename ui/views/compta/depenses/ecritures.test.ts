import { describe, expect, test } from "vitest";
import { extensionDe } from "../../../donnees/fichiers";
import { montantsSaisis, moisSuivant } from "./ecritures";

describe("montants tapés", () => {
  test.each([
    ["0", "0", "Le montant TTC doit être positif."],
    ["10", "12", "La TVA doit être comprise entre 0 et le montant TTC."],
    ["10", "-1", "La TVA doit être comprise entre 0 et le montant TTC."],
  ])("TTC %s, TVA %s : %s", (ttc, tva, message) => {
    expect(() => montantsSaisis(ttc, tva)).toThrow(message);
  });

  // a supplier's credit note (negative amount) is an expense that saves again as it is
  test.each([
    ["-24,00", "-4", { montant_ttc: -24, tva: -4 }],
    ["-24", "0", { montant_ttc: -24, tva: 0 }],
    ["24", "4", { montant_ttc: 24, tva: 4 }],
  ])("une dépense de %s TTC dont %s de TVA s'enregistre", (ttc, tva, attendu) => {
    expect(montantsSaisis(ttc, tva, true)).toEqual(attendu);
  });
  test.each([
    ["0", "0", "Le montant TTC ne peut pas être nul."],
    ["-24", "4", "La TVA d'un avoir doit être comprise entre le montant TTC et 0."],
    ["-24", "-25", "La TVA d'un avoir doit être comprise entre le montant TTC et 0."],
  ])("une dépense de %s TTC dont %s de TVA est refusée", (ttc, tva, message) => {
    expect(() => montantsSaisis(ttc, tva, true)).toThrow(message);
  });
});

test.each([
  ["/home/c/ticket.JPG", "jpg"],
  ["/home/c/facture.fournisseur.pdf", "pdf"],
  ["/home/c/scan", "jpg"],
  ["/home/c/.cache", "jpg"],
])("extension de %s", (chemin, attendue) => {
  expect(extensionDe(chemin, "jpg")).toBe(attendue);
});

test.each([
  ["2026-03-03", "2026-04-03"],
  ["2026-01-31", "2026-03-03"],
  ["2026-12-15", "2027-01-15"],
])("un mois après %s : %s", (jour, attendu) => {
  expect(moisSuivant(jour)).toBe(attendu);
});
