// The register screen against the local stand-in of the hosted service, signed in as the firm's
// admin: a cash sale recorded once with its change, a failed recording that keeps the cart, the
// ticket being composed kept across a restart of the page, and a card paid through a payment link
// of the stand-in's simulated provider; a firm of a shop's size read through narrow, paged or
// searched requests.
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { createClient } from "@supabase/supabase-js";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, inject, test, vi } from "vitest";
import { appelRpc } from "../donnees";
import { base } from "../donnees/base";
import { viderCache } from "../donnees/cache";
import { CONTEXTE_VIDE, ContexteApp, Toasts, formaterEuros as eur, type Contexte } from "../kit";
import PageCaisse from "./Caisse";

const { admin, url, cleService } = inject("service");
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });

// A firm of this file's own, so that the tickets it records (never removed) and its catalogue meet
// no other test file sharing the service.
let ENTREPRISE = "";
let contexte: Contexte = CONTEXTE_VIDE;

const connecter = async () => {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
};

beforeAll(async () => {
  await connecter();
  ENTREPRISE = (await appelRpc<{ id: string }>("creer_entreprise", { nom: "Caisse d'essai" })).id;
  contexte = {
    ...CONTEXTE_VIDE,
    entreprise: { id: ENTREPRISE, nom: "Caisse d'essai", slug: "caisse-essai", tva_applicable: true },
    membres: [{ user_id: admin.id, role: "admin", droits: null, profils: { nom: "Camille", email: admin.email, couleur: "#333" } }],
  };
});

beforeEach(async () => {
  await connecter();
  const { data, error: e2 } = await base
    .from("produits")
    .insert([
      { entreprise_id: ENTREPRISE, type: "produit", nom: "Savon", prix_ht: 5, tva: 20, categorie: "Soins" },
      { entreprise_id: ENTREPRISE, type: "produit", nom: "Bougie", prix_ht: 10, tva: 20, categorie: "Maison" },
    ])
    .select("id, nom");
  if (e2) throw e2;
  const savon = data.find((p) => p.nom === "Savon")!.id as string;
  const { error: e3 } = await base
    .from("mouvements_stock")
    .insert({ entreprise_id: ENTREPRISE, produit_id: savon, quantite: 10, motif: "Départ" });
  if (e3) throw e3;
});

afterEach(async () => {
  await base.from("produits").delete().eq("entreprise_id", ENTREPRISE);
  viderCache();
});

afterAll(async () => {
  await base.removeAllChannels();
  await base.auth.signOut();
});

function afficher() {
  return render(
    <ContexteApp.Provider value={contexte}>
      <PageCaisse />
      <Toasts />
    </ContexteApp.Provider>,
  );
}

const tuile = async (nom: string) => (await screen.findByText(nom, { selector: "button span" })).closest("button")!;
// the texts as Testing Library reads them, every run of spaces made one plain space
const plat = (t: string) => t.replace(/\s+/g, " ");
const ticket = () => screen.getByRole("complementary", { name: "Ticket" });

async function ventesCaisse() {
  const { data, error } = await base
    .from("ventes")
    .select("id, brut, details")
    .eq("entreprise_id", ENTREPRISE)
    .eq("source", "caisse")
    .order("date");
  if (error) throw error;
  return data as { id: string; brut: number; details: Record<string, unknown> }[];
}

describe("page Caisse", () => {
  test("a shop's catalogue and customers are read through narrow, paged or searched requests, and every one is found", async () => {
    const { error } = await base.from("produits").insert(
      Array.from({ length: 1234 }, (_, i) => ({
        entreprise_id: ENTREPRISE,
        type: "produit",
        nom: `Article ${String(i).padStart(4, "0")}`,
        prix_ht: 1,
        tva: 20,
        categorie: "Rayon",
      })),
    );
    if (error) throw error;
    const { error: e2 } = await base.from("contacts").insert([
      { entreprise_id: ENTREPRISE, type: "client", nom: "Hélène Dupré", email: "helene@exemple.fr" },
      { entreprise_id: ENTREPRISE, type: "fournisseur", nom: "Hélène Fournitures", email: "achats@exemple.fr" },
      { entreprise_id: ENTREPRISE, type: "client", nom: "Bruno 100%_ Marchand", telephone: "0600000000" },
      { entreprise_id: ENTREPRISE, type: "client", nom: "Léa 1005" },
      ...Array.from({ length: 60 }, (_, i) => ({
        entreprise_id: ENTREPRISE,
        type: "client",
        nom: `Client ${String(i).padStart(2, "0")}`,
      })),
    ]);
    if (e2) throw e2;
    const requetes = vi.spyOn(globalThis, "fetch");
    try {
      afficher();
      // the last article by name lies past the first page of the service's answers
      fireEvent.change(screen.getByLabelText("Rechercher un article, une prestation"), { target: { value: "article 1233" } });
      fireEvent.click(await tuile("Article 1233"));
      expect(within(ticket()).getByText("Article 1233")).toBeTruthy();

      fireEvent.click(within(ticket()).getByText("Ajouter un client"));
      const dialogue = screen.getByRole("dialog");
      expect(await within(dialogue).findByText("Client 00")).toBeTruthy();
      expect(within(dialogue).getAllByRole("listitem")).toHaveLength(40);
      const champ = within(dialogue).getByLabelText("Nom, e-mail, téléphone");
      fireEvent.change(champ, { target: { value: "100%_" } });
      expect(await within(dialogue).findByText("Bruno 100%_ Marchand")).toBeTruthy();
      // the typed wildcards are searched as written
      await waitFor(() => expect(within(dialogue).queryByText("Client 00")).toBeNull());
      expect(within(dialogue).queryByText("Léa 1005")).toBeNull();
      fireEvent.change(champ, { target: { value: "HELENE" } });
      fireEvent.click(await within(dialogue).findByText("Hélène Dupré"));
      expect(within(ticket()).getByText("helene@exemple.fr")).toBeTruthy();

      const lues = requetes.mock.calls
        .map(([adresse, init]) => ({ url: new URL(String(adresse)), methode: init?.method ?? "GET" }))
        .filter(({ url, methode }) => methode === "GET" && url.pathname.startsWith("/rest/v1/"));
      const produits = lues.filter(({ url }) => url.pathname === "/rest/v1/produits");
      expect(produits.length).toBeGreaterThan(0);
      for (const { url } of produits) expect(url.searchParams.get("select")).not.toMatch(/\*/);
      const contacts = lues.filter(({ url }) => url.pathname.startsWith("/rest/v1/contacts"));
      expect(contacts.length).toBeGreaterThan(0);
      for (const { url } of contacts) {
        expect(url.searchParams.get("select")).not.toMatch(/\*/);
        expect(Number(url.searchParams.get("limit"))).toBeGreaterThan(0);
        expect(Number(url.searchParams.get("limit"))).toBeLessThanOrEqual(40);
      }
    } finally {
      requetes.mockRestore();
      await base.from("contacts").delete().eq("entreprise_id", ENTREPRISE);
    }
  });

  test("two articles paid in cash are recorded once, with the change given, and the cart empties", async () => {
    const avant = (await ventesCaisse()).length;
    afficher();
    fireEvent.click(await tuile("Savon"));
    fireEvent.click(await tuile("Savon"));
    fireEvent.click(await tuile("Bougie"));
    expect(within(ticket()).getByText("Total · 3 articles")).toBeTruthy();
    expect(within(ticket()).getByText("TVA 20 % incluse")).toBeTruthy();
    fireEvent.click(within(ticket()).getByRole("button", { name: "Espèces" }));
    const dialogue = screen.getByRole("dialog");
    expect(
      within(dialogue)
        .getAllByRole("button")
        .map((b) => b.textContent),
    ).toEqual(expect.arrayContaining(["Le compte juste", eur(25), eur(30), eur(40), eur(50)]));
    fireEvent.change(within(dialogue).getByLabelText("Le client donne"), { target: { value: "30" } });
    expect(within(dialogue).getByText("À rendre").nextSibling?.textContent).toBe(eur(6));
    const valider = within(dialogue).getByRole("button", { name: "Encaisser" });
    fireEvent.click(valider);
    fireEvent.click(valider);
    const fini = (await screen.findByText(plat(`${eur(24)} encaissés`))).closest<HTMLElement>("[role=dialog]")!;
    expect(within(fini).getByText(plat(`À rendre sur ${eur(30)}`)).nextSibling?.textContent).toBe(eur(6));
    expect(within(fini).getByRole("heading").textContent).toMatch(/^Ticket n° \d{6}$/);
    const ventes = await ventesCaisse();
    expect(ventes).toHaveLength(avant + 1);
    expect(ventes.at(-1)).toMatchObject({ brut: 24, details: { mode: "especes", donne: 30, rendu: 6, sous_total: 24 } });
    const { data: savon } = await base.from("produits").select("stock").eq("entreprise_id", ENTREPRISE).eq("nom", "Savon").single();
    expect(savon?.stock).toBe(8);
    fireEvent.click(within(fini).getByRole("button", { name: "Nouvelle vente" }));
    expect(within(ticket()).getByText("Ticket vide")).toBeTruthy();
  });

  test("a recording the service refuses is shown, and the cart and the dialog stay", async () => {
    afficher();
    fireEvent.click(await tuile("Savon"));
    await base.from("produits").delete().eq("entreprise_id", ENTREPRISE).eq("nom", "Savon");
    fireEvent.click(within(ticket()).getByRole("button", { name: "Autre" }));
    fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Encaisser" }));
    await screen.findByText("Article inconnu dans cette entreprise.");
    expect(screen.getByRole("dialog")).toBeTruthy();
    expect(within(ticket()).getByText("Savon")).toBeTruthy();
  });

  test("the ticket being composed, its discount and its customer come back after a restart", async () => {
    const premier = afficher();
    fireEvent.click(await tuile("Bougie"));
    fireEvent.change(within(ticket()).getByLabelText("Remise"), { target: { value: "10" } });
    fireEvent.click(within(ticket()).getByText("Ajouter un client"));
    fireEvent.change(screen.getByLabelText("Nom, e-mail, téléphone"), { target: { value: " marie@exemple.fr " } });
    fireEvent.click(screen.getByText("« marie@exemple.fr »"));
    premier.unmount();
    viderCache();
    afficher();
    await tuile("Bougie");
    expect(within(ticket()).getByText("Bougie")).toBeTruthy();
    expect(within(ticket()).getByText("Remise 10 %").nextSibling?.textContent).toBe(`− ${eur(1.2)}`);
    expect(within(ticket()).getAllByText("marie@exemple.fr")).toHaveLength(2);
    await waitFor(() => expect(within(ticket()).getByText(plat(eur(10.8)))).toBeTruthy());
  });

  test("a card paid through the payment link is recorded by itself once, with the payment's reference", async () => {
    const { error } = await serveur
      .from("connexions")
      .insert({ entreprise_id: ENTREPRISE, type: "stripe", etat: "connecte", compte: "acct_essai" });
    if (error) throw error;
    // The client makes a new functions client at each call: its prototype is where the calls pass.
    const appels = vi.spyOn(Object.getPrototypeOf(base.functions) as typeof base.functions, "invoke");
    try {
      const avant = (await ventesCaisse()).length;
      afficher();
      fireEvent.click(await tuile("Savon"));
      fireEvent.click(within(ticket()).getByRole("button", { name: "Carte" }));
      fireEvent.click(await screen.findByRole("tab", { name: "Lien de paiement Stripe" }));
      fireEvent.click(await screen.findByRole("button", { name: "Créer le QR code" }));
      await screen.findByRole("img", { name: "QR code du lien de paiement" });
      const lien = ((await appels.mock.results[0].value) as { data: { id: string } }).data;
      expect(appels.mock.calls[0]).toEqual([
        "caisse",
        { body: { action: "lien", entreprise: ENTREPRISE, montant: 6, libelle: `Caisse d'essai · ${eur(6)}` } },
      ]);
      const { data: simule, error: e2 } = await serveur.functions.invoke("caisse", {
        body: { action: "simuler", id: lien.id, etat: "paye" },
      });
      if (e2) throw e2;
      await screen.findByText(plat(`${eur(6)} encaissés`), {}, { timeout: 10_000 });
      const ventes = await ventesCaisse();
      expect(ventes).toHaveLength(avant + 1);
      expect(ventes.at(-1)).toMatchObject({ brut: 6, details: { mode: "stripe", reference: (simule as { reference: string }).reference } });
      expect(appels.mock.calls.some(([, o]) => (o as { body: { action: string } }).body.action === "annuler")).toBe(false);
    } finally {
      appels.mockRestore();
      await serveur.from("connexions").delete().eq("entreprise_id", ENTREPRISE);
    }
  });
});
