import { describe, expect, test } from "vitest";
import { classeComposee, majuscule, retirerAccents, sansAccents, sansBlancs } from "./texte";

describe("sansAccents", () => {
  test.each([
    ["Événement À Côté", "evenement a cote"],
    ["Noël, Maïa, garçon", "noel, maia, garcon"],
    ["e\u0301te\u0301 déjà décomposé", "ete deja decompose"],
    ["ŒUVRE Æ ß", "œuvre æ ß"],
    ["", ""],
  ])("%j → %j", (texte, attendu) => {
    expect(sansAccents(texte)).toBe(attendu);
  });
});

describe("retirerAccents", () => {
  test.each([
    ["Éric Noël", "Eric Noel"],
    ["Crème BRÛLÉE", "Creme BRULEE"],
    ["e\u0301te\u0301", "ete"],
    ["", ""],
  ])("%j → %j", (texte, attendu) => {
    expect(retirerAccents(texte)).toBe(attendu);
  });
});

describe("sansBlancs", () => {
  test.each([
    ["FR76 3000 6000", "FR7630006000"],
    [" 123\u00a0456\t789\n", "123456789"],
    ["", ""],
  ])("%j → %j", (texte, attendu) => {
    expect(sansBlancs(texte)).toBe(attendu);
  });
});

describe("majuscule", () => {
  test.each([
    ["mars 2026", "Mars 2026"],
    ["électricité", "Électricité"],
    ["Déjà", "Déjà"],
    ["", ""],
  ])("%j → %j", (texte, attendu) => {
    expect(majuscule(texte)).toBe(attendu);
  });
});

describe("classeComposee", () => {
  test.each([
    ["ton", "vert", "tonVert"],
    ["type", "rdv", "typeRdv"],
    ["et", "", "et"],
  ])("%j + %j → %j", (prefixe, mot, attendu) => {
    expect(classeComposee(prefixe, mot)).toBe(attendu);
  });
});
