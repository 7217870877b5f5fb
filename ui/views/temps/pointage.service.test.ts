// Clock entries against the local stand-in through the real hosted client: two computers of one
// member pressing "J'arrive" together give one entry and one refusal; a member never writes the
// table nor corrects; an admin's correction needs a reason of three characters.
import { createClient } from "@supabase/supabase-js";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { base } from "../../donnees/base";
import { creerEntreprisePropre } from "../../tests/entreprisePropre";
import { corrigerPointage, pointer } from "./ecritures";

const { url, cle, cleService, admin, membre } = inject("service");
let ENTREPRISE = "";
let retirer = async () => {};
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });

async function client(qui: { email: string; motDePasse: string }) {
  const c = createClient(url, cle, { auth: { persistSession: false, autoRefreshToken: false } });
  const { error } = await c.auth.signInWithPassword({ email: qui.email, password: qui.motDePasse });
  if (error) throw error;
  return c;
}

beforeAll(async () => {
  ({ id: ENTREPRISE, retirer } = await creerEntreprisePropre("Essai pointage"));
  const { error } = await serveur
    .from("membres")
    .update({ droits: ["temps"] })
    .eq("entreprise_id", ENTREPRISE)
    .eq("user_id", membre.id);
  if (error) throw error;
});
afterAll(() => retirer());

describe("clock entries through the hosted functions", () => {
  it("two computers clocking in together give one entry and one refusal", async () => {
    const [premier, second] = await Promise.all([client(membre), client(membre)]);
    const resultats = await Promise.all([premier, second].map((c) => c.rpc("pointer", { e: ENTREPRISE, t: "arrivee", s: "ordinateur" })));
    expect(resultats.filter((r) => !r.error)).toHaveLength(1);
    expect(resultats.find((r) => r.error)?.error?.message).toMatch(/Déjà pointé à \d\d:\d\d|déjà arrivé/);
    const { data } = await serveur.from("temps_pointages").select("type, source").eq("entreprise_id", ENTREPRISE).eq("user_id", membre.id);
    expect(data).toEqual([{ type: "arrivee", source: "ordinateur" }]);
  });

  it("a departure without an arrival is refused with its reason", async () => {
    const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
    if (error) throw error;
    await expect(pointer(ENTREPRISE, "depart")).rejects.toThrow("Pointe d'abord ton arrivée.");
  });

  it("a member neither writes entries directly nor corrects them", async () => {
    const c = await client(membre);
    const direct = await c
      .from("temps_pointages")
      .insert({ entreprise_id: ENTREPRISE, user_id: membre.id, type: "depart", quand: new Date().toISOString() });
    expect(direct.error).toBeTruthy();
    const correction = await c.rpc("corriger_pointage", {
      e: ENTREPRISE,
      u: membre.id,
      p: null,
      t: "depart",
      q: new Date().toISOString(),
      m: "Oubli du soir",
    });
    expect(correction.error?.message).toBe("Seul un admin de l'entreprise peut faire ça.");
  });

  it("an admin's correction needs a reason of three characters, then is stored as a correction", async () => {
    const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
    if (error) throw error;
    const quand = new Date(Date.now() - 60_000).toISOString();
    await expect(corrigerPointage(ENTREPRISE, { user: membre.id, pointage: null, type: "depart", quand, motif: "ok" })).rejects.toThrow(
      "Dis pourquoi en quelques mots (3 caractères au moins).",
    );
    await corrigerPointage(ENTREPRISE, { user: membre.id, pointage: null, type: "depart", quand, motif: "Oubli du soir" });
    const { data } = await serveur
      .from("temps_pointages")
      .select("type, source, motif, corrige_par")
      .eq("entreprise_id", ENTREPRISE)
      .eq("type", "depart");
    expect(data).toEqual([{ type: "depart", source: "correction", motif: "Oubli du soir", corrige_par: admin.id }]);
  });
});
