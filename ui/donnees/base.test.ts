import { expect, test } from "vitest";
import { base } from "./base";
import { cacheRequetes, entreeCache } from "./cache";

test("la déconnexion vide tout le cache des requêtes", async () => {
  entreeCache("GET http://127.0.0.1:54321/rest/v1/contacts?select=*", ["contacts:e1"]).aDonnees = true;
  entreeCache("#HEAD http://127.0.0.1:54321/rest/v1/ventes?select=*", ["ventes:e1"]);
  await base.auth.signOut({ scope: "local" });
  await new Promise((r) => setTimeout(r, 0));
  expect(cacheRequetes.size).toBe(0);
});

test("la session est gardée sous « brenmoor-session »", () => {
  expect((base.auth as unknown as { storageKey: string }).storageKey).toBe("brenmoor-session");
});
