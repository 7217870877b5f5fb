// The chat page against the local stand-in, signed in as the firm's admin in a firm of its own with
// its general room: a message with a file is stored with the file in the room's folder; a file over
// the limit is refused before any upload; a room's typed name is normalised and a duplicate refused;
// a member's message sent from another client shows live and counts as unread in another room; the
// author and the mention of someone who left show as such.
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, inject, test } from "vitest";
import { base } from "../../donnees/base";
import { viderCache } from "../../donnees/cache";
import { CONTEXTE_VIDE, ContexteApp, Toasts, type Contexte, type Membre } from "../../kit";
import { creerEntreprisePropre } from "../../tests/entreprisePropre";
import PageChat from "../Chat";

const { admin, membre, url, cle, cleService } = inject("service");
const ATTENTE = { timeout: 10_000 };
let ENTREPRISE = "";
let GENERAL = "";
let retirerEntreprise = async () => {};
let serveur: SupabaseClient;
let autre: SupabaseClient;

const moi: Membre = {
  user_id: admin.id,
  role: "admin",
  droits: null,
  profils: { nom: "Camille Rivière", email: admin.email, couleur: "#333333" },
};
const lucas: Membre = {
  user_id: membre.id,
  role: "membre",
  droits: ["chat"],
  profils: { nom: "Lucas Martin", email: membre.email, couleur: "#22C55E" },
};

const contexte = (membres: Membre[]): Contexte => ({
  ...CONTEXTE_VIDE,
  admin: true,
  session: { user: { id: admin.id } } as Contexte["session"],
  profil: moi.profils,
  entreprise: { id: ENTREPRISE, nom: "Essai chat", slug: "essai-chat" },
  membres,
});

const rendre = (membres: Membre[] = [moi, lucas]) =>
  render(
    <ContexteApp.Provider value={contexte(membres)}>
      <PageChat />
      <Toasts />
    </ContexteApp.Provider>,
  );

beforeAll(async () => {
  ({ id: ENTREPRISE, retirer: retirerEntreprise } = await creerEntreprisePropre("Essai chat"));
  serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
  const { data, error } = await serveur
    .from("chat_salons")
    .insert({ entreprise_id: ENTREPRISE, nom: "Général", ordre: 0 })
    .select("id")
    .single();
  if (error) throw error;
  GENERAL = data.id;
  autre = createClient(url, cle, { auth: { persistSession: false, autoRefreshToken: false } });
  const connexion = await autre.auth.signInWithPassword({ email: membre.email, password: membre.motDePasse });
  if (connexion.error) throw connexion.error;
});

beforeEach(async () => {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
});

afterEach(async () => {
  await serveur.from("chat_messages").delete().eq("entreprise_id", ENTREPRISE);
  await serveur.from("chat_salons").delete().eq("entreprise_id", ENTREPRISE).neq("id", GENERAL);
  await serveur.from("chat_lus").delete().eq("entreprise_id", ENTREPRISE);
  const { data } = await serveur.storage.from("ostrel").list(`${ENTREPRISE}/chat/${GENERAL}`);
  if (data?.length) await serveur.storage.from("ostrel").remove(data.map((o) => `${ENTREPRISE}/chat/${GENERAL}/${o.name}`));
  viderCache();
});

afterAll(async () => {
  await base.removeAllChannels();
  await autre.removeAllChannels();
  await base.auth.signOut();
  await retirerEntreprise();
});

async function messages() {
  const { data, error } = await serveur
    .from("chat_messages")
    .select("texte, auteur, pieces, salon_id")
    .eq("entreprise_id", ENTREPRISE)
    .order("created_at");
  if (error) throw error;
  return data;
}

describe("page Chat", () => {
  test("a message with a file: the file goes to the room folder, the row carries it; over 50 MB nothing is sent", async () => {
    rendre();
    const zone = await screen.findByRole("textbox", { name: "Écrire dans # Général" }, ATTENTE);
    const entree = screen.getByTestId("joindre-fichiers");
    const lourd = new File(["x"], "film.mov", { type: "video/quicktime" });
    Object.defineProperty(lourd, "size", { value: 52_428_801 });
    fireEvent.change(entree, { target: { files: [lourd] } });
    await screen.findByText("film.mov est trop lourd (50 Mo max).", {}, ATTENTE);

    fireEvent.change(entree, { target: { files: [new File(["%PDF-1.4 devis"], "Devis.PDF", { type: "application/pdf" })] } });
    await screen.findByText("14 o", {}, ATTENTE);
    fireEvent.change(zone, { target: { value: "Voici le devis" } });
    fireEvent.keyDown(zone, { key: "Enter" });
    await waitFor(async () => expect(await messages()).toHaveLength(1), ATTENTE);
    const [m] = await messages();
    expect(m).toMatchObject({ texte: "Voici le devis", auteur: admin.id, salon_id: GENERAL });
    expect(m.pieces).toEqual([
      {
        nom: "Devis.PDF",
        chemin: expect.stringMatching(new RegExp(`^${ENTREPRISE}/chat/${GENERAL}/\\d+-[0-9a-f]{6}\\.pdf$`)),
        type: "application/pdf",
        taille: 14,
      },
    ]);
    const { data } = await serveur.storage.from("ostrel").list(`${ENTREPRISE}/chat/${GENERAL}`);
    expect(data?.map((o) => o.name)).toEqual([m.pieces[0].chemin.split("/").at(-1)]);
    const fil = screen.getByRole("log");
    await within(fil).findByText("Devis.PDF", {}, ATTENTE);
    expect(within(fil).getByText("PDF")).toBeTruthy();
    expect(zone).toHaveProperty("value", "");
  });

  test("a typed room name is normalised, a duplicate of it refused", async () => {
    rendre();
    fireEvent.click(await screen.findByRole("button", { name: "Nouveau salon" }, ATTENTE));
    const dialogue = await screen.findByRole("dialog");
    fireEvent.change(within(dialogue).getByPlaceholderText("ex. boutique"), { target: { value: "#Idées Posts" } });
    fireEvent.click(within(dialogue).getByRole("button", { name: "Créer le salon" }));
    await screen.findByText("Salon # idées-posts créé", {}, ATTENTE);
    await screen.findByRole("textbox", { name: "Écrire dans # idées-posts" }, ATTENTE);

    fireEvent.click(screen.getByRole("button", { name: "Nouveau salon" }));
    const second = await screen.findByRole("dialog");
    fireEvent.change(within(second).getByPlaceholderText("ex. boutique"), { target: { value: "idees-posts" } });
    expect(within(second).getByText("Un salon porte déjà ce nom.")).toBeTruthy();
    expect(within(second).getByRole("button", { name: "Créer le salon" })).toHaveProperty("disabled", true);
  });

  test("a member's message from another client shows live; in another room it counts as unread", async () => {
    const { data: salon } = await serveur
      .from("chat_salons")
      .insert({ entreprise_id: ENTREPRISE, nom: "boutique", ordre: 1 })
      .select("id")
      .single();
    rendre();
    await screen.findByRole("textbox", { name: "Écrire dans # Général" }, ATTENTE);
    await act(async () => {
      const r = await autre
        .from("chat_messages")
        .insert({ entreprise_id: ENTREPRISE, salon_id: GENERAL, texte: "Coucou @Camille Rivière" });
      if (r.error) throw r.error;
    });
    const fil = screen.getByRole("log");
    await within(fil).findByText("@Camille Rivière", {}, ATTENTE);
    await act(async () => {
      const r = await autre.from("chat_messages").insert({ entreprise_id: ENTREPRISE, salon_id: salon!.id, texte: "Stock à refaire" });
      if (r.error) throw r.error;
    });
    await screen.findByLabelText("1 non lus", {}, ATTENTE);
  });

  test("the author and the mention of a member who left show as such", async () => {
    await serveur
      .from("chat_messages")
      .insert({ entreprise_id: ENTREPRISE, salon_id: GENERAL, auteur: membre.id, texte: "Merci @Lucas Martin" });
    rendre([moi]);
    const fil = await screen.findByRole("log", {}, ATTENTE);
    await within(fil).findByText("Ancien membre", {}, ATTENTE);
    expect(within(fil).getByText("Merci @Lucas Martin")).toBeTruthy();
  });
});
