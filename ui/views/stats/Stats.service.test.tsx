// The statistics page against the local stand-in, in a firm of its own: readings typed on the page
// (one per network and day, a second one for the day replaces it), the shop view over sales that
// the service role wrote as the shop's import does, and the app view kept from other firms.
import "../../tests/fuseauParis";
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { createClient } from "@supabase/supabase-js";
import { afterAll, beforeAll, beforeEach, describe, expect, inject, test, vi } from "vitest";
import { base } from "../../donnees/base";
import { viderCache } from "../../donnees/cache";
import { CONTEXTE_VIDE, ContexteApp, Toasts, jourIso, type Contexte } from "../../kit";
import { ajouterJours } from "../graphique/jours";
import Stats from "../Stats";

const { admin, url, cleService } = inject("service");
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
let firme: { id: string; nom: string; slug: string; retirer: () => Promise<void> };

beforeAll(async () => {
  const { creerEntreprisePropre } = await import("../../tests/entreprisePropre");
  firme = await creerEntreprisePropre("Stats essai");
});

beforeEach(async () => {
  localStorage.clear();
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
  await serveur.from("ventes").delete().eq("entreprise_id", firme.id);
  await serveur.from("stats").delete().eq("entreprise_id", firme.id);
  await serveur.from("connexions").delete().eq("entreprise_id", firme.id);
  viderCache();
});

afterAll(async () => {
  await base.removeAllChannels();
  await base.auth.signOut();
  await firme.retirer();
});

function ouvrirPage(ouvrir?: string) {
  const aller = vi.fn();
  const contexte: Contexte = { ...CONTEXTE_VIDE, entreprise: { id: firme.id, nom: firme.nom, slug: firme.slug }, aller };
  render(
    <ContexteApp.Provider value={contexte}>
      <Stats ouvrir={ouvrir} />
      <Toasts />
    </ContexteApp.Provider>,
  );
  return aller;
}

async function noterReleve(date: string, abonnes: string) {
  fireEvent.click((await screen.findAllByRole("button", { name: "Noter un relevé" }))[0]);
  const fenetre = await screen.findByRole("dialog");
  fireEvent.change(fenetre.querySelector('input[type="date"]')!, { target: { value: date } });
  fireEvent.change(within(fenetre).getByLabelText("Abonnés"), { target: { value: abonnes } });
  fireEvent.click(within(fenetre).getByRole("button", { name: "Enregistrer" }));
  await screen.findByText("Relevé enregistré");
  await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
}

describe("readings typed on the page", () => {
  test("a reading is saved for its network and day; a second one for the same day replaces it", async () => {
    ouvrirPage();
    await screen.findByText("Pas encore de chiffres Instagram");
    const jour = ajouterJours(jourIso(), -3);
    await noterReleve(jour, "1 200");
    await noterReleve(jour, "1250");
    await noterReleve(ajouterJours(jour, -7), "1100");
    const { data } = await base.from("stats").select("reseau, date, abonnes, note").eq("entreprise_id", firme.id).order("date");
    expect(data).toEqual([
      { reseau: "instagram", date: ajouterJours(jour, -7), abonnes: 1100, note: "" },
      { reseau: "instagram", date: jour, abonnes: 1250, note: "" },
    ]);
    expect(await screen.findByText("Historique des relevés")).toBeTruthy();
    expect(screen.getByText("2 relevés · environ un par semaine")).toBeTruthy();
  });
});

describe("the networks' actions", () => {
  test("a network with its integration is brought up to date through it; one without is offered its connection, except X", async () => {
    await serveur
      .from("connexions")
      .insert({ entreprise_id: firme.id, type: "meta", etat: "connecte", compte: "@pelvarin", avec_cle: true });
    await serveur
      .from("stats")
      .insert({ entreprise_id: firme.id, reseau: "instagram", date: ajouterJours(jourIso(), -2), abonnes: 900, note: "auto" });
    const appel = vi.spyOn(Object.getPrototypeOf(base.functions), "invoke");
    const aller = ouvrirPage();
    fireEvent.click(await screen.findByRole("button", { name: "Mettre à jour" }));
    await waitFor(() =>
      expect(appel).toHaveBeenCalledWith("connexions", { body: { action: "synchroniser", entreprise: firme.id, type: "meta" } }),
    );
    await waitFor(() => expect(document.querySelector(".toasts")!.textContent).not.toBe(""));
    expect(await screen.findByRole("button", { name: "Mettre à jour" })).toBeTruthy();
    appel.mockRestore();
    const cas: [string, string | null, string][] = [
      [
        "TikTok",
        "Connecter TikTok",
        "Branche ton compte (Réglages › Connexions) ou note tes chiffres à la main, une fois par " +
          "semaine : les courbes se dessinent toutes seules.",
      ],
      ["X", null, "Les chiffres de X sont payants : note-les ici à la main, une fois par semaine."],
    ];
    for (const [onglet, bouton, texte] of cas) {
      fireEvent.click(screen.getByRole("tab", { name: onglet }));
      expect(await screen.findByText(`Pas encore de chiffres ${onglet}`)).toBeTruthy();
      expect(screen.getByText(texte)).toBeTruthy();
      expect(screen.queryByRole("button", { name: "Mettre à jour" })).toBeNull();
      const connecter = screen.queryByRole("button", { name: /^Connecter / });
      expect(connecter?.textContent ?? null).toBe(bouton);
      if (connecter) {
        fireEvent.click(connecter);
        expect(aller).toHaveBeenCalledWith("connexions");
      }
    }
  });
});

const ilYa = (jours: number, heure = "10:00") => new Date(`${ajouterJours(jourIso(), -jours)}T${heure}:00`).toISOString();

async function vendre(id: string, date: string, brut: number, details: Record<string, unknown>) {
  const { error } = await serveur
    .from("ventes")
    .insert({ id: `${firme.id}:${id}`, entreprise_id: firme.id, source: "shopify", date, brut, libelle: `Commande ${id}`, details });
  if (error) throw error;
}

describe("the shop view", () => {
  test("a firm without shop nor order is asked to connect it", async () => {
    const aller = ouvrirPage("boutique");
    fireEvent.click(await screen.findByRole("button", { name: "Connecter Shopify" }));
    expect(screen.getByText("Ta boutique n'est pas connectée")).toBeTruthy();
    expect(aller).toHaveBeenCalledWith("connexions");
  });

  test("the shop's orders give the figures, products, customers and orders of the period", async () => {
    await vendre("1001", ilYa(5), 60, { commande: "#1001", client: "Léa Martin", produits: [{ titre: "Bougie", qte: 2, prix: 30 }] });
    await vendre("1002", ilYa(3), 40, {
      commande: "#1002",
      client: "Tom",
      rembourse: 40,
      produits: [{ titre: "Savon", qte: 1, prix: 40 }],
    });
    await vendre("1003", ilYa(1), 50, {
      commande: "#1003",
      client: "Léa Martin",
      rembourse: 20,
      produits: [
        { titre: "Bougie", qte: 1, prix: 30 },
        { titre: "Savon", qte: 1, prix: 20 },
      ],
    });
    await vendre("0900", ilYa(400), 10, { commande: "#900", client: "Ancien" });
    ouvrirPage("boutique");
    const ca = (await screen.findByText("Chiffre d'affaires", { selector: ".stat-label" })).closest(".stat")!;
    expect(ca.querySelector(".stat-valeur")!.textContent).toMatch(/^90,00\s€$/);
    expect(screen.getByText("Remboursé", { selector: ".stat-label" })).toBeTruthy();
    // the orders, products and customers arrive through reads of their own
    const commandes = screen.getByText("Commandes de la période").closest("section")!;
    await within(commandes).findByText("#1003");
    const ligne = (n: string) => within(commandes).getByText(n).closest("tr")!;
    expect(within(ligne("#1002")).getByText("Remboursée")).toBeTruthy();
    expect(within(ligne("#1003")).getByText("Remb. partiel")).toBeTruthy();
    expect(within(ligne("#1001")).queryByText(/Remb/)).toBeNull();
    expect(within(ligne("#1003")).getByText("1× Bougie, 1× Savon")).toBeTruthy();
    const produits = screen.getByText("Ventes par produit").closest("section")!;
    expect((await within(produits).findByText("Bougie")).closest("tr")!.textContent).toContain("3");
    expect(within(produits).getByText("Livraison et autres frais")).toBeTruthy();
    const clients = screen.getByText("Meilleurs clients").closest("section")!;
    expect((await within(clients).findByText("Léa Martin")).closest("strong")!.textContent).toContain("Nouveau");
    expect(within(clients).getByText(/2 commandes · client depuis/)).toBeTruthy();
  });

  test("a shop whose first sale is after the previous period's start shows no comparison", async () => {
    await vendre("2001", ilYa(2), 25, { commande: "#2001", client: "Nina" });
    ouvrirPage("boutique");
    const ca = (await screen.findByText("Chiffre d'affaires", { selector: ".stat-label" })).closest(".stat")!;
    expect(ca.textContent).toContain("pas d'historique avant");
    expect(screen.queryByText("Remboursé", { selector: ".stat-label" })).toBeNull();
  });
});

describe("the app view", () => {
  test("a firm other than the maker's opens the networks view and never asks for the app's live figures", async () => {
    const appel = vi.spyOn(Object.getPrototypeOf(base.functions), "invoke");
    ouvrirPage("app");
    expect(await screen.findByRole("heading", { name: "Réseaux" })).toBeTruthy();
    await screen.findByText("Pas encore de chiffres Instagram");
    expect(appel.mock.calls.filter(([, o]) => (o as { body?: { action?: string } })?.body?.action === "brenmoor_live")).toEqual([]);
    appel.mockRestore();
  });
});
