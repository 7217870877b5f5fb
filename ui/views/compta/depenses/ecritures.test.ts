import { describe, expect, test } from "vitest";
import { extensionFichier, lireMontant, montantsSaisis, moisSuivant } from "./ecritures";

describe("montants tapés", () => {
  test.each([
    ["12,50", 12.5],
    ["12.5", 12.5],
    ["1 200,00", 1200],
    ["1\u202f200", 1200],
    ["", 0],
    ["-3,5", -3.5],
    ["0,285", 0.29],
  ])("%j se lit %d", (texte, attendu) => {
    expect(lireMontant(texte, "Montant TTC")).toBe(attendu);
  });
  test.each(["12,5.3", "12,50 €", "douze", "1,2,3", "--4"])("%j est refusé en français", (texte) => {
    expect(() => lireMontant(texte, "Montant TTC")).toThrow(`Montant TTC illisible : « ${texte} ». Écris par exemple 12,50.`);
  });
  test.each([
    ["0", "0", "Le montant TTC doit être positif."],
    ["10", "12", "La TVA doit être comprise entre 0 et le montant TTC."],
    ["10", "-1", "La TVA doit être comprise entre 0 et le montant TTC."],
  ])("TTC %s, TVA %s : %s", (ttc, tva, message) => {
    expect(() => montantsSaisis(ttc, tva)).toThrow(message);
  });
});

test.each([
  ["/home/c/ticket.JPG", "jpg"],
  ["/home/c/facture.fournisseur.pdf", "pdf"],
  ["/home/c/scan", "jpg"],
  ["/home/c/.cache", "jpg"],
])("extension de %s", (chemin, attendue) => {
  expect(extensionFichier(chemin)).toBe(attendue);
});

test.each([
  ["2026-03-03", "2026-04-03"],
  ["2026-01-31", "2026-03-03"],
  ["2026-12-15", "2027-01-15"],
])("un mois après %s : %s", (jour, attendu) => {
  expect(moisSuivant(jour)).toBe(attendu);
});
