// The team calendar against the local stand-in, in a firm of its own: the editor of a saved
// appointment with a customer shows where its reminder stands, and no other event does; the team and
// list views show skeleton lines while their period is read.
import "../tests/fuseauParis";
import { createClient } from "@supabase/supabase-js";
import { fireEvent, render, screen, within } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, inject, test, vi } from "vitest";
import { base } from "../donnees/base";
import { viderCache } from "../donnees/cache";
import { CONTEXTE_VIDE, ContexteApp, dateCourte, Toasts, type Contexte } from "../kit";
import { creerEntreprisePropre } from "../tests/entreprisePropre";
import PagePlanning from "./Planning";

const { admin, url, cleService } = inject("service");
// The reminders' journal is the server's to write: its rows go in through the service key.
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
const ATTENTE = { timeout: 10_000 };
let firme: Awaited<ReturnType<typeof creerEntreprisePropre>>;

const contexte = (aller: Contexte["aller"] = () => {}): Contexte => ({
  ...CONTEXTE_VIDE,
  admin: true,
  aller,
  session: { user: { id: admin.id } } as Contexte["session"],
  entreprise: { id: firme.id, nom: "Essai", slug: "essai" },
  membres: [{ user_id: admin.id, role: "admin", droits: null, profils: { nom: "Camille", email: admin.email, couleur: "#333" } }],
});

beforeAll(async () => {
  firme = await creerEntreprisePropre("Essai planning");
});

beforeEach(async () => {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
});

afterEach(async () => {
  await serveur.from("rappels_envois").delete().eq("entreprise_id", firme.id);
  await base.from("evenements").delete().eq("entreprise_id", firme.id);
  await base.from("contacts").delete().eq("entreprise_id", firme.id);
  viderCache();
});

afterAll(async () => {
  await base.removeAllChannels();
  await base.auth.signOut();
  await firme?.retirer();
});

async function evenement(titre: string, type: string, avecClient: boolean): Promise<string> {
  let contact: string | null = null;
  if (avecClient) {
    const { data, error } = await base
      .from("contacts")
      .insert({ entreprise_id: firme.id, nom: "Jeanne", email: "jeanne@planning.test" })
      .select("id")
      .single();
    if (error) throw error;
    contact = data.id as string;
  }
  const debut = new Date(Date.now() + 2 * 3_600_000);
  const { data, error } = await base
    .from("evenements")
    .insert({
      entreprise_id: firme.id,
      titre,
      type,
      contact_id: contact,
      debut: debut.toISOString(),
      fin: new Date(debut.getTime() + 3_600_000).toISOString(),
    })
    .select("id")
    .single();
  if (error) throw error;
  return data.id as string;
}

async function ouvrirDansLaListe(titre: string, aller?: Contexte["aller"]) {
  render(
    <ContexteApp.Provider value={contexte(aller)}>
      <PagePlanning />
      <Toasts />
    </ContexteApp.Provider>,
  );
  fireEvent.click(screen.getByRole("tab", { name: "Liste" }));
  fireEvent.click(await screen.findByRole("button", { name: new RegExp(titre) }, ATTENTE));
  return within(await screen.findByRole("dialog", {}, ATTENTE));
}

describe("the reminder status in the event editor", () => {
  test("a saved appointment with a customer shows where its reminder stands, with a way to the reminders page", async () => {
    const id = await evenement("Coupe · Jeanne", "rdv", true);
    const envoye = new Date(Date.now() - 3_600_000).toISOString();
    const { error } = await serveur.from("rappels_envois").insert({
      entreprise_id: firme.id,
      evenement_id: id,
      type: "veille",
      canal: "mail",
      statut: "envoye",
      envoye_le: envoye,
    });
    expect(error).toBeNull();
    const aller = vi.fn();
    const editeur = await ouvrirDansLaListe("Coupe · Jeanne", aller);
    await editeur.findByText(`Rappel envoyé le ${dateCourte(envoye)} · pas encore de réponse`, {}, ATTENTE);
    fireEvent.click(editeur.getByRole("button", { name: "Rappels" }));
    expect(aller).toHaveBeenCalledWith("rappels");
  });

  test.each([
    ["an appointment without customer", "Réunion fournisseur", "rdv", false],
    ["a shooting", "Shooting boutique", "tournage", true],
  ])("%s shows no reminder status", async (_, titre, type, avecClient) => {
    await evenement(titre, type, avecClient);
    const editeur = await ouvrirDansLaListe(titre);
    await editeur.findByDisplayValue(titre, {}, ATTENTE);
    expect(editeur.queryByRole("button", { name: "Rappels" })).toBeNull();
  });

  test("a new event shows no reminder status", async () => {
    render(
      <ContexteApp.Provider value={contexte()}>
        <PagePlanning ouvrirNouveau />
        <Toasts />
      </ContexteApp.Provider>,
    );
    const editeur = within(await screen.findByRole("dialog", {}, ATTENTE));
    expect(editeur.getByText("Nouvel événement")).toBeTruthy();
    expect(editeur.queryByRole("button", { name: "Rappels" })).toBeNull();
  });
});

describe("loading", () => {
  test.each([
    ["Équipe", 4, "Libre cette semaine"],
    ["Liste", 6, "Rien de prévu sur cette période"],
  ])("the %s view shows %i skeleton lines until its period is read, then the view", async (vue, lignes, ensuite) => {
    render(
      <ContexteApp.Provider value={contexte()}>
        <PagePlanning />
        <Toasts />
      </ContexteApp.Provider>,
    );
    fireEvent.click(screen.getByRole("tab", { name: vue }));
    const squelette = screen.getByRole("status", { name: "Chargement" });
    expect(squelette.querySelectorAll(".sq-ligne")).toHaveLength(lignes);
    await screen.findAllByText(ensuite, {}, ATTENTE);
    expect(screen.queryByRole("status", { name: "Chargement" })).toBeNull();
  });
});
