// What each product sold, against the local stand-in: a catalogue of more products than one answer
// of the service holds (1,000 rows) gives every product's row, each once.
import { createClient } from "@supabase/supabase-js";
import { afterAll, beforeAll, expect, inject, test } from "vitest";
import { base } from "../../donnees/base";
import { creerEntreprisePropre } from "../../tests/entreprisePropre";
import { lireMarges } from "./marges";

const { url, cleService, admin } = inject("service");
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
const NOMBRE = 1050;
let firme: Awaited<ReturnType<typeof creerEntreprisePropre>>;

beforeAll(async () => {
  firme = await creerEntreprisePropre("Grand catalogue");
  const { data: produits, error } = await serveur
    .from("produits")
    .insert(Array.from({ length: NOMBRE }, (_, i) => ({ entreprise_id: firme.id, nom: `Article ${i}`, prix_ht: 10, cout_ht: 4 })))
    .select("id");
  if (error) throw new Error(error.message);
  const lignes = produits.map((p) => ({ produit_id: p.id, designation: "Article", quantite: 2, prix_ht: 10, tva: 20 }));
  const facture = await serveur
    .from("factures")
    .insert({ entreprise_id: firme.id, type: "facture", statut: "envoyee", date_emission: "2026-03-02", lignes });
  if (facture.error) throw new Error(facture.error.message);
  const { error: e } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (e) throw e;
});

afterAll(async () => {
  await firme?.retirer();
  await base.auth.signOut();
});

test("every product sold has its row, past the service's 1,000 rows per answer", async () => {
  const marges = await lireMarges(firme.id, "2026-03-01", "2026-03-31");
  expect(marges).toHaveLength(NOMBRE);
  expect(new Set(marges.map((m) => m.produit_id)).size).toBe(NOMBRE);
  expect(marges.reduce((t, m) => t + m.ca_ht, 0)).toBe(NOMBRE * 20);
  expect(marges[0]).toMatchObject({ quantite: 2, ca_ht: 20, cout: 8 });
});
