// The online payment link asked of the connections function: its link, or a French reason.
import { beforeEach, expect, test, vi } from "vitest";
import type { Reponse } from "../../../tests/baseFactice";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import { creerLienPaiement } from "./ecritures";

beforeEach(() => {
  faux.courant!.etat.appels.length = 0;
});

test.each<[string, Reponse, string | null]>([
  ["a link", { data: { url: "https://paiement.test/l1" }, error: null }, null],
  [
    "a function not updated yet",
    { data: null, error: { message: "Action inconnue : lien_paiement" } },
    "Le paiement en ligne arrive bientôt (le serveur n'est pas encore à jour).",
  ],
  ["a refusal in the answer", { data: { erreur: "Stripe n'est pas branché." }, error: null }, "Stripe n'est pas branché."],
  ["no link", { data: {}, error: null }, "Stripe n'a pas renvoyé de lien."],
])("%s", async (_, reponse, erreur) => {
  faux.courant!.etat.repondre(() => reponse);
  const appel = creerLienPaiement("e1", "f1");
  if (erreur) await expect(appel).rejects.toThrow(erreur);
  else await expect(appel).resolves.toBe("https://paiement.test/l1");
  expect(faux.courant!.etat.appels).toEqual([
    { fonction: "fonctions/connexions", args: { action: "lien_paiement", entreprise: "e1", facture: "f1" } },
  ]);
});
