import { describe, expect, test } from "vitest";
import { estDoublon, REFUS, valeurDe } from "./reponse";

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
    ["un message vide devient une phrase", "", REFUS.sansMessage],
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

  test.each([
    [
      "a check constraint",
      "23514",
      'new row for relation "entreprises" violates check constraint "entreprises_nom_check"',
      "Une valeur n'est pas acceptée : vérifie ce que tu as saisi puis réessaie.",
    ],
    [
      "an empty required column",
      "23502",
      'null value in column "nom" of relation "contacts" violates not-null constraint',
      "Un champ obligatoire est vide : remplis-le puis réessaie.",
    ],
    ["a key already taken", "23505", 'duplicate key value violates unique constraint "factures_numero_unique"', "Cet élément existe déjà."],
    [
      "a row still used elsewhere",
      "23503",
      'update or delete on table "contacts" violates foreign key constraint "factures_contact_id_fkey" on table "factures"',
      "Cet élément est encore utilisé ailleurs : il ne peut pas être supprimé.",
    ],
    [
      "a reference to nothing",
      "23503",
      'insert or update on table "factures" violates foreign key constraint "factures_contact_id_fkey"',
      "Cet élément renvoie à un autre qui n'existe pas ou plus.",
    ],
    ["a text too long", "22001", "value too long for type character varying(60)", "Un texte est trop long : raccourcis-le puis réessaie."],
    [
      "an unreadable number",
      "22P02",
      'invalid input syntax for type numeric: "12,5.3"',
      "Une valeur n'est pas lisible : vérifie ce que tu as saisi puis réessaie.",
    ],
    [
      "an unknown code in the database's words",
      "23000",
      'new row for relation "x" violates check constraint "y"',
      "Le service a refusé cette valeur : vérifie ce que tu as saisi puis réessaie.",
    ],
    ["the server's own French refusal", "23514", "Une pièce jointe fait 50 Mo au plus.", "Une pièce jointe fait 50 Mo au plus."],
  ])("the database's refusal of %s reads in French", (_nom, code, message, attendu) => {
    const error = { message, code, details: "Failing row contains (…)." };
    let levee: Error | undefined;
    try {
      valeurDe({ data: null, error });
    } catch (e) {
      levee = e as Error;
    }
    expect([levee?.message, levee?.cause]).toEqual([attendu, error]);
  });

  test.each([
    ["a row rule, in general", "droits", 'new row violates row-level security policy for table "contacts"', REFUS.droits],
    ["a missing grant, in general", "droits", "permission denied for function rappels_prendre", REFUS.droits],
    ["a row rule on settings", "reglages", 'new row violates row-level security policy for table "recues_reglages"', REFUS.reglages],
    [
      "the server's own French refusal with the same code",
      "reglages",
      "Personne ne valide sa propre note de frais.",
      "Personne ne valide sa propre note de frais.",
    ],
  ] as const)("a refusal of the member's rights (%s) reads in French, by its kind", (_nom, droits, message, attendu) => {
    const error = { message, code: "42501", details: null };
    let levee: Error | undefined;
    try {
      valeurDe({ data: null, error }, droits);
    } catch (e) {
      levee = e as Error;
    }
    expect([levee?.message, levee?.cause]).toEqual([attendu, error]);
  });
});

describe("estDoublon", () => {
  const levee = (error: { message: string; code: string }) => new Error("refus", { cause: { ...error, details: null } });
  test.each<[string, unknown, boolean]>([
    ["a key already taken", levee({ code: "23505", message: 'duplicate key value violates unique constraint "tri_cle"' }), true],
    ["another refusal", levee({ code: "23503", message: "insert or update violates foreign key constraint" }), false],
    ["a message that only speaks of uniqueness", levee({ code: "P0001", message: "unique" }), false],
    ["an error without the service behind it", new Error("réseau"), false],
    ["nothing", null, false],
  ])("%s : %s", (_nom, e, attendu) => {
    expect(estDoublon(e)).toBe(attendu);
  });
});
