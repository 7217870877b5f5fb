import { describe, expect, test } from "vitest";
import { refusSiren, refusSiret, sirenValable } from "./identifiantsEntreprise";

describe("SIREN and SIRET", () => {
  test.each([
    ["", null],
    ["  ", null],
    ["732 829 320", null],
    ["12345678", "Un SIREN compte 9 chiffres : « 12345678 » en a 8."],
    ["7328293201", "Un SIREN compte 9 chiffres : « 7328293201 » en a 10."],
    ["732829321", "Ce SIREN n'existe pas : un chiffre de « 732829321 » est faux."],
    ["73282932A", "Un SIREN ne s'écrit qu'avec des chiffres : « 73282932A » n'en est pas un."],
  ])("SIREN « %s »", (texte, attendu) => {
    expect(refusSiren(texte)).toBe(attendu);
  });

  test.each([
    ["", null],
    ["732 829 320 00074", null],
    ["35600000000001", null],
    ["35600000000002", "Ce SIRET n'existe pas : un chiffre de « 35600000000002 » est faux."],
    ["73282932000075", "Ce SIRET n'existe pas : un chiffre de « 73282932000075 » est faux."],
    ["732829320", "Un SIRET compte 14 chiffres : « 732829320 » en a 9."],
    ["732-829-320", "Un SIRET ne s'écrit qu'avec des chiffres : « 732-829-320 » n'en est pas un."],
  ])("SIRET « %s »", (texte, attendu) => {
    expect(refusSiret(texte)).toBe(attendu);
  });

  test.each([
    ["732829320", true],
    ["", false],
    ["12345678", false],
    ["123456789", false],
  ])("a valid SIREN: « %s » → %s", (texte, attendu) => {
    expect(sirenValable(texte)).toBe(attendu);
  });
});
