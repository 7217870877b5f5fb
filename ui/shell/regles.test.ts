import { describe, expect, test } from "vitest";
import { codeSaisi, codeValide, messageErreurAdhesion } from "./codeAcces";
import { messageErreurAuth } from "./erreursAuth";

describe("access codes", () => {
  test.each([
    ["ab-cdef-ghij", "AB-CDEF-GHIJ", true],
    ["ab-cd-ef", "AB-CD-EF", false],
    ["ABCDEFGH", "ABCDEFGH", true],
    ["abc 123 4", "ABC 123 4", false],
    ["é1234567", "É1234567", false],
    ["  k7-m2p9-x4q8  ", "  K7-M2P9-X4Q8  ", true],
  ])("%s", (tape, affiche, valide) => {
    expect(codeSaisi(tape)).toBe(affiche);
    expect(codeValide(codeSaisi(tape))).toBe(valide);
  });

  test.each([
    [
      { message: "Could not find the function public.demander_adhesion(code_saisi)", code: "PGRST202" },
      "Les demandes ne sont pas encore ouvertes. Réessaie un peu plus tard.",
    ],
    [
      { message: "function demander_adhesion does not exist", code: "42883" },
      "Les demandes ne sont pas encore ouvertes. Réessaie un peu plus tard.",
    ],
    [{ message: "", code: "PGRST202" }, "Les demandes ne sont pas encore ouvertes. Réessaie un peu plus tard."],
    [
      { message: "Ce code a expiré : demande un nouveau code à l'admin.", code: "P0001" },
      "Ce code a expiré : demande un nouveau code à l'admin.",
    ],
    [{ message: "", code: "P0001" }, "Ce code ne marche pas."],
  ])("join error %o", (erreur, attendu) => {
    expect(messageErreurAdhesion(erreur)).toBe(attendu);
  });
});

describe("authentication errors", () => {
  test.each([
    ["Invalid login credentials", "E-mail ou mot de passe incorrect."],
    ["Email not confirmed", "Ton e-mail n'est pas encore confirmé : clique sur le lien reçu par mail, puis reconnecte-toi."],
    ["User already registered", "Un compte existe déjà avec cet e-mail : connecte-toi."],
    ["A user with this email address has already been registered", "Un compte existe déjà avec cet e-mail : connecte-toi."],
    ["Password should be at least 8 characters.", "Mot de passe trop court : 8 caractères minimum."],
    ["Password is known to be weak", "Mot de passe trop court : 8 caractères minimum."],
    ["Unable to validate email address: invalid format", "Cet e-mail n'a pas l'air valide."],
    ["Email rate limit exceeded", "Trop d'essais d'un coup : attends une minute et réessaie."],
    ["Too many requests", "Trop d'essais d'un coup : attends une minute et réessaie."],
    ["Password required", "Password required"],
    ["Database error saving new user", "Database error saving new user"],
  ])("%s", (texte, attendu) => {
    expect(messageErreurAuth(texte)).toBe(attendu);
  });
});
