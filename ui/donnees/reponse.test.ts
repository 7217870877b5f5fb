import { describe, expect, test } from "vitest";
import { REFUS_SANS_MESSAGE, valeurDe } from "./reponse";

describe("valeurDe", () => {
  test.each([
    ["une liste", [{ id: 1 }]],
    ["null", null],
    ["zéro", 0],
    ["un texte vide", ""],
  ])("sans erreur, rend les données : %s", (_nom, data) => {
    expect(valeurDe({ data, error: null })).toEqual(data);
  });

  test.each([
    ["le message du service, inchangé", "Tu n'as pas accès à ce module.", "Tu n'as pas accès à ce module."],
    ["un message vide devient une phrase", "", REFUS_SANS_MESSAGE],
  ])("une erreur lève %s", (_nom, message, attendu) => {
    const error = { message, details: '{"erreur":"x"}' };
    let levee: unknown;
    try {
      valeurDe({ data: { id: 1 }, error });
    } catch (e) {
      levee = e;
    }
    expect(levee).toBeInstanceOf(Error);
    expect((levee as Error).message).toBe(attendu);
    expect((levee as Error).cause).toBe(error);
  });
});
