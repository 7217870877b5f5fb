// The schedule's writes against the local stand-in through the real hosted client: an admin adds
// several slots in one insert and changes one; an insert of which one slot overlaps a planned one
// stores none of them and gives the server's French reason; a member plans nothing, even for
// himself, and reads only his own slots.
import { createClient } from "@supabase/supabase-js";
import { afterAll, beforeAll, beforeEach, describe, expect, inject, it } from "vitest";
import { base } from "../../../donnees/base";
import { creerEntreprisePropre } from "../../../tests/entreprisePropre";
import { messageEchec } from "../../partages/temps/libelles";
import { ajouterCreneaux, modifierCreneau } from "./ecritures";
import type { NouveauCreneau } from "./horaires";

const { url, cle, cleService, admin, membre } = inject("service");
let ENTREPRISE = "";
let retirer = async () => {};
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });

const slot = (jour: string, debut: string, fin: string, user_id = membre.id): NouveauCreneau => ({
  user_id,
  jour,
  debut,
  fin,
  pause_min: 0,
  note: "",
});
const plages = async () => {
  const { data, error } = await serveur
    .from("temps_creneaux")
    .select("user_id, jour, debut, fin")
    .eq("entreprise_id", ENTREPRISE)
    .order("jour")
    .order("debut");
  if (error) throw error;
  return (data ?? []).map((c) => `${c.user_id === admin.id ? "admin" : "membre"} ${c.jour} ${c.debut.slice(0, 5)}–${c.fin.slice(0, 5)}`);
};

beforeAll(async () => {
  ({ id: ENTREPRISE, retirer } = await creerEntreprisePropre("Essai planning"));
  const { error } = await serveur
    .from("membres")
    .update({ droits: ["temps"] })
    .eq("entreprise_id", ENTREPRISE)
    .eq("user_id", membre.id);
  if (error) throw error;
});
beforeEach(async () => {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
});
afterAll(() => retirer());

describe("planned slots through the hosted client", () => {
  it("an admin adds a week's slots in one insert and changes one in place", async () => {
    await ajouterCreneaux(ENTREPRISE, [
      slot("2027-03-22", "09:00", "12:00"),
      slot("2027-03-22", "13:00", "17:00"),
      slot("2027-03-28", "09:00", "12:00", admin.id),
    ]);
    const { data } = await serveur.from("temps_creneaux").select("id").eq("entreprise_id", ENTREPRISE).eq("debut", "13:00");
    await modifierCreneau(data![0].id, slot("2027-03-22", "12:00", "18:00"));
    expect(await plages()).toEqual(["membre 2027-03-22 09:00–12:00", "membre 2027-03-22 12:00–18:00", "admin 2027-03-28 09:00–12:00"]);
  });

  it("a copy of which one slot overlaps a planned one stores none, with the server's reason", async () => {
    const avant = await plages();
    const echec = await ajouterCreneaux(ENTREPRISE, [slot("2027-03-23", "09:00", "12:00"), slot("2027-03-22", "11:00", "13:00")]).catch(
      (e: unknown) => e,
    );
    expect(messageEchec(echec)).toBe("Ce créneau chevauche celui de 09:00–12:00 le même jour.");
    const minuit = await ajouterCreneaux(ENTREPRISE, [slot("2027-03-24", "22:00", "02:00")]).catch((e: unknown) => e);
    expect(messageEchec(minuit)).toBe(
      "Le créneau doit finir après son début, le même jour : un créneau qui passe minuit se coupe en deux.",
    );
    expect(await plages()).toEqual(avant);
  });

  it("a member plans nothing, even for himself, and reads his own slots only", async () => {
    const c = createClient(url, cle, { auth: { persistSession: false, autoRefreshToken: false } });
    const { error } = await c.auth.signInWithPassword({ email: membre.email, password: membre.motDePasse });
    if (error) throw error;
    const ajout = await c.from("temps_creneaux").insert({ entreprise_id: ENTREPRISE, ...slot("2027-03-25", "09:00", "12:00") });
    expect(ajout.error?.code).toBe("42501");
    const change = await c.from("temps_creneaux").update({ fin: "19:00" }).eq("entreprise_id", ENTREPRISE).select("id");
    expect(change.data).toEqual([]);
    const lus = await c.from("temps_creneaux").select("user_id").eq("entreprise_id", ENTREPRISE);
    expect(new Set(lus.data?.map((l) => l.user_id))).toEqual(new Set([membre.id]));
    expect(await plages()).toHaveLength(3);
  });
});
