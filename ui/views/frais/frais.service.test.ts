// Expense notes against the local stand-in through the real hosted client: a member files his note
// with a receipt in his own folder, never in another's nor over the size limit; he cannot validate
// his own note; the admin validates it into the expenses; a mileage of 0 gets no preview.
import { createClient } from "@supabase/supabase-js";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { base } from "../../donnees/base";
import { SEAU } from "../../donnees/constantes";
import { deposerFichier, FICHIER_TROP_LOURD } from "../../donnees/stockage";
import { creerEntreprisePropre } from "../../tests/entreprisePropre";
import { TAILLE_MAX_ESSAI } from "../../tests/serviceLocal";
import { apercuKm, validerNotes } from "./ecritures";

const { url, cleService, admin, membre } = inject("service");
let ENTREPRISE = "";
let retirer = async () => {};
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
const png = new Blob([new Uint8Array([0x89, 0x50, 0x4e, 0x47, 13, 10, 26, 10])], { type: "image/png" });

const seConnecter = async (qui: { email: string; motDePasse: string }) => {
  const { error } = await base.auth.signInWithPassword({ email: qui.email, password: qui.motDePasse });
  if (error) throw error;
};

beforeAll(async () => {
  ({ id: ENTREPRISE, retirer } = await creerEntreprisePropre("Essai frais"));
  const { error } = await serveur
    .from("membres")
    .update({ droits: ["frais"] })
    .eq("entreprise_id", ENTREPRISE)
    .eq("user_id", membre.id);
  if (error) throw error;
});
afterAll(() => retirer());

describe("expense notes through the hosted client", () => {
  it("a member files a receipt only in his own folder, and not over the size limit", async () => {
    await seConnecter(membre);
    const sien = `${ENTREPRISE}/frais/${membre.id}/1.png`;
    await expect(deposerFichier(sien, png)).resolves.toBe(sien);
    await expect(deposerFichier(`${ENTREPRISE}/frais/${admin.id}/1.png`, png)).rejects.toThrow();
    await expect(
      deposerFichier(`${ENTREPRISE}/frais/${membre.id}/lourd.png`, new Blob([new Uint8Array(TAILLE_MAX_ESSAI + 1)])),
    ).rejects.toThrow(FICHIER_TROP_LOURD);
    const { data } = await serveur.storage.from(SEAU).list(`${ENTREPRISE}/frais/${membre.id}`);
    expect(data?.map((o) => o.name)).toEqual(["1.png"]);
  });

  it("nobody validates his own note; the admin validates the member's into the expenses", async () => {
    await seConnecter(membre);
    const { data: note, error } = await base
      .from("notes_frais")
      .insert({
        entreprise_id: ENTREPRISE,
        type: "depense",
        categorie: "repas",
        motif: "Déjeuner",
        montant_ttc: 18.9,
        tva: 1.72,
        justificatif: `${ENTREPRISE}/frais/${membre.id}/1.png`,
        statut: "envoyee",
      })
      .select()
      .single();
    if (error) throw error;
    await expect(validerNotes([note.id])).rejects.toThrow("Seule la personne qui valide les notes de frais peut faire ça.");
    await serveur.from("frais_reglages").insert({ entreprise_id: ENTREPRISE, valideurs: [membre.id] });
    await expect(validerNotes([note.id])).rejects.toThrow("Personne ne valide sa propre note de frais.");
    await seConnecter(admin);
    await expect(validerNotes([note.id])).resolves.toBe(1);
    const { data: apres } = await serveur.from("notes_frais").select("statut, traitee_par, depense_id").eq("id", note.id).single();
    expect(apres).toMatchObject({ statut: "validee", traitee_par: admin.id });
    const { data: depense } = await serveur.from("depenses").select("montant_ttc, tva, categorie").eq("id", apres?.depense_id).single();
    expect(depense).toEqual({ montant_ttc: 18.9, tva: 1.72, categorie: "Repas" });
  });

  it.each([[0], [-12]])("a mileage of %d km gets no preview", async (distance) => {
    await seConnecter(membre);
    await expect(apercuKm(ENTREPRISE, "2026-03-12", distance, 5, false, null)).rejects.toThrow("Indique des km au-dessus de 0.");
  });
});
