// Edge function calls against the local stand-in: the answer's value, or the function's own error
// text, or the transport's message when the body names none.
import { afterAll, beforeEach, describe, expect, inject, it } from "vitest";
import { appelFonction } from "./fonctions";
import { base } from "./base";

const { admin, entreprise, autreEntreprise } = inject("service");

// Each test signs in again: the document emulation's storage, where the session lives, is emptied after each.
beforeEach(async () => {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
});
afterAll(() => base.auth.signOut());

describe("appelFonction", () => {
  it.each([
    [
      "the function's error text from a refusal",
      "caisse",
      { action: "lien", entreprise: autreEntreprise, montant: 5 },
      "Tu ne fais pas partie de cette entreprise.",
    ],
    ["a code the page translates", "caisse", { action: "lien", entreprise, montant: 5 }, "STRIPE_NON_BRANCHE"],
    [
      "the transport's message for a function that does not exist",
      "absente",
      { action: "lien" },
      "Edge Function returned a non-2xx status code",
    ],
  ])("throws %s", async (_, nom, corps, texte) => {
    await expect(appelFonction(nom, corps)).rejects.toThrow(texte);
  });
});
