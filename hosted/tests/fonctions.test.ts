import { FunctionsHttpError } from "@supabase/supabase-js";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { deuxEntreprises, type DeuxEntreprises } from "./deux-entreprises.ts";
import { FONCTIONS_ESSAI } from "./outils.ts";

let d: DeuxEntreprises;
beforeAll(async () => {
  d = await deuxEntreprises({ fonctions: FONCTIONS_ESSAI });
});
afterAll(async () => {
  await d?.service.stop();
});

describe("fonctions", () => {
  it("appel avec le JWT vérifié de l'appelant, une base du service et une base de l'appelant", async () => {
    const { data, error } = await d.alice.client.functions.invoke("echo", { body: { action: "test", entreprise: d.alice.entreprise } });
    expect(error).toBeNull();
    expect(data).toEqual({
      role: "authenticated",
      sub: d.alice.utilisateur.id,
      methode: "POST",
      chemin: "/functions/v1/echo",
      corps: { action: "test", entreprise: d.alice.entreprise },
      tout: 2,
      visibles: 1,
    });
    const get = await d.alice.client.functions.invoke("echo/sous/chemin?x=1", { method: "GET" });
    expect(get.data).toMatchObject({ methode: "GET", chemin: "/functions/v1/echo/sous/chemin", corps: null });
  });

  it("réponse d'erreur de la fonction : FunctionsHttpError avec le corps", async () => {
    const { data, error } = await d.alice.client.functions.invoke("echo", { body: { action: "inconnue" } });
    expect(data).toBeNull();
    expect(error).toBeInstanceOf(FunctionsHttpError);
    expect(await (error as FunctionsHttpError).context.json()).toEqual({ erreur: "Action inconnue" });
  });

  it("refus sans clé ou avec un jeton invalide, page publique sans rien, fonction inconnue, panne", async () => {
    const url = `${d.service.url}/functions/v1`;
    const cas: [string, RequestInit, number][] = [
      ["/echo", { method: "POST", body: "{}" }, 401],
      ["/echo", { method: "POST", body: "{}", headers: { apikey: d.service.anonKey, authorization: "Bearer abc.def.ghi" } }, 401],
      ["/publique?t=abcd", {}, 200],
      ["/inconnue", { headers: { apikey: d.service.anonKey } }, 404],
      ["/panne", { headers: { apikey: d.service.anonKey } }, 500],
    ];
    for (const [chemin, init, statut] of cas) {
      const r = await fetch(`${url}${chemin}`, init);
      expect([chemin, r.status]).toEqual([chemin, statut]);
    }
    expect(await (await fetch(`${url}/publique?t=abcd`)).text()).toBe("<p>jeton 4</p>");
  });
});
