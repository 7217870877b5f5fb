import { describe, expect, test } from "vitest";
import { classeComposee, sansAccents } from "./texte";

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

describe("classeComposee", () => {
  test.each([
    ["ton", "vert", "tonVert"],
    ["type", "rdv", "typeRdv"],
    ["et", "", "et"],
  ])("%j + %j → %j", (prefixe, mot, attendu) => {
    expect(classeComposee(prefixe, mot)).toBe(attendu);
  });
});
