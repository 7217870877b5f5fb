// The connections page against the local stand-in of the hosted service, signed in as the firm's
// admin, with the rows only the hosted service writes (connections, online sales) inserted with its
// own key: each tile's label, the shop that sends its articles but no sale yet, and no row of
// another firm.
import { cleanup, render, screen, waitFor, within } from "@testing-library/react";
import { createClient } from "@supabase/supabase-js";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, inject, test } from "vitest";
import { appelRpc } from "../../donnees";
import { base } from "../../donnees/base";
import { viderCache } from "../../donnees/cache";
import { CONTEXTE_VIDE, ContexteApp, Toasts, type Contexte } from "../../kit";
import Connexions from "../Connexions";

const { admin, url, cleService, autreEntreprise } = inject("service");
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });

let ENTREPRISE = "";
let contexte: Contexte = CONTEXTE_VIDE;

const valeur = <T,>({ data, error }: { data: T; error: unknown }) => {
  if (error) throw error;
  return data;
};

const connecter = async () => {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
};

beforeAll(async () => {
  await connecter();
  ENTREPRISE = (await appelRpc<{ id: string }>("creer_entreprise", { nom: "Connexions d'essai" })).id;
  contexte = { ...CONTEXTE_VIDE, entreprise: { id: ENTREPRISE, nom: "Connexions d'essai", slug: "connexions-essai" }, admin: true };
});

beforeEach(connecter);

afterEach(async () => {
  cleanup();
  for (const id of [ENTREPRISE, autreEntreprise]) {
    valeur(await serveur.from("connexions").delete().eq("entreprise_id", id).select("id"));
    valeur(await serveur.from("ventes").delete().eq("entreprise_id", id).like("id", "essai-connexions:%").select("id"));
  }
  viderCache();
});

afterAll(async () => {
  await base.removeAllChannels();
  await base.auth.signOut();
});

const carte = (nom: string) =>
  within(screen.getByRole("list", { name: "Services" }))
    .getAllByRole("button")
    .find((b) => b.querySelector("strong")?.textContent === nom)!;

describe("the tiles against the stand-in", () => {
  test.each([
    ["a shop connected, no sale", [["shopify", "connecte"]], [], "Boutique Shopify", "Articles seulement"],
    ["a shop connected, only a Stripe sale", [["shopify", "connecte"]], ["stripe"], "Boutique Shopify", "Articles seulement"],
    ["a shop connected with a sale of its own", [["shopify", "connecte"]], ["shopify"], "Boutique Shopify", "Branché"],
    ["a shop in error", [["shopify", "erreur"]], [], "Boutique Shopify", "Erreur"],
    ["a disconnected Stripe row", [["stripe", "deconnecte"]], [], "Stripe", "Branché"],
  ])("%s", async (_, connexions, ventes, nom, libelle) => {
    valeur(
      await serveur
        .from("connexions")
        .insert(connexions.map(([type, etat]) => ({ entreprise_id: ENTREPRISE, type, etat, compte: "Lune · lune.fr" })))
        .select("id"),
    );
    if (ventes.length) {
      valeur(
        await serveur
          .from("ventes")
          .insert(ventes.map((source, i) => ({ id: `essai-connexions:${i}`, entreprise_id: ENTREPRISE, source, brut: 10 })))
          .select("id"),
      );
    }
    render(
      <ContexteApp.Provider value={contexte}>
        <Toasts />
        <Connexions />
      </ContexteApp.Provider>,
    );
    await waitFor(() => expect(carte(nom).textContent).toBe(`${nom === "Stripe" ? "stripe" : "shopify"}${libelle}${nom}`));
    expect(screen.getByRole("tab", { name: "Mes connexions · 1" })).toBeTruthy();
  });

  test("another firm's connection is not this firm's", async () => {
    valeur(await serveur.from("connexions").insert({ entreprise_id: autreEntreprise, type: "qonto", etat: "connecte" }).select("id"));
    valeur(await serveur.from("connexions").insert({ entreprise_id: ENTREPRISE, type: "notion", etat: "connecte" }).select("id"));
    render(
      <ContexteApp.Provider value={contexte}>
        <Connexions />
      </ContexteApp.Provider>,
    );
    await waitFor(() => expect(carte("Notion").textContent).toContain("Branché"));
    expect(carte("Qonto (banque)").textContent).toBe("QontoQonto (banque)");
    expect(screen.getByRole("tab", { name: "Mes connexions · 1" })).toBeTruthy();
  });
});
