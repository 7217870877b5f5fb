// The wiki against the local stand-in, in a firm of its own: a page made from a template is stored
// with its blocks; typing in it is saved by itself shortly after; a "javascript:" image link is
// refused with its text and stored nowhere; deleting a page with sub-pages removes every row.
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, inject, test } from "vitest";
import { base } from "../../donnees/base";
import { viderCache } from "../../donnees/cache";
import { CONTEXTE_VIDE, ContexteApp, Toasts, type Contexte } from "../../kit";
import { creerEntreprisePropre } from "../../tests/entreprisePropre";
import { installerPontFactice, retirerPont } from "../../tests/pontFactice";
import ArbrePages from "../PagesNotion";

const { admin, url, cleService } = inject("service");
const ATTENTE = { timeout: 10_000 };
let ENTREPRISE = "";
let retirerEntreprise = async () => {};
let serveur: SupabaseClient;

const contexte = (): Contexte => ({
  ...CONTEXTE_VIDE,
  admin: true,
  session: { user: { id: admin.id } } as Contexte["session"],
  entreprise: { id: ENTREPRISE, nom: "Essai pages", slug: "essai-pages" },
  membres: [{ user_id: admin.id, role: "admin", droits: null, profils: { nom: "Camille", email: admin.email, couleur: "#333333" } }],
});
const rendre = () =>
  render(
    <ContexteApp.Provider value={contexte()}>
      <ArbrePages />
      <Toasts />
    </ContexteApp.Provider>,
  );

async function pages() {
  const { data, error } = await serveur
    .from("pages")
    .select("id, titre, icone, contenu, parent_id, maj_par")
    .eq("entreprise_id", ENTREPRISE)
    .order("ordre");
  if (error) throw error;
  return data;
}

beforeAll(async () => {
  ({ id: ENTREPRISE, retirer: retirerEntreprise } = await creerEntreprisePropre("Essai pages"));
  serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
});

beforeEach(async () => {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
  installerPontFactice((a) => (a.nom === "plugin:dialog|message" ? true : null));
});

afterEach(async () => {
  retirerPont();
  await serveur.from("pages").delete().eq("entreprise_id", ENTREPRISE);
  viderCache();
});

afterAll(async () => {
  await base.removeAllChannels();
  await base.auth.signOut();
  await retirerEntreprise();
});

describe("page Pages", () => {
  test("a page from a template is stored with its blocks, and typing is saved by itself", async () => {
    rendre();
    await screen.findByText("Aucune page pour l'instant", {}, ATTENTE);
    fireEvent.click(screen.getByRole("button", { name: "📋 Procédure" }));
    await waitFor(async () => expect(await pages()).toHaveLength(1), ATTENTE);
    const [page] = await pages();
    expect(page).toMatchObject({ titre: "Procédure", icone: "📋", parent_id: null });
    expect((page.contenu as { type: string }[]).map((b) => b.type)).toEqual([
      "rappel",
      "titre2",
      "case",
      "case",
      "titre2",
      "numero",
      "numero",
      "numero",
      "titre2",
      "liste",
      "liste",
    ]);

    const titre = await screen.findByRole("textbox", { name: "Titre de la page" }, ATTENTE);
    fireEvent.change(titre, { target: { value: "Expédier un colis" } });
    expect(screen.getByRole("status", { name: "Enregistrement de la page" }).textContent).toBe("Enregistrement…");
    await waitFor(async () => expect((await pages())[0]).toMatchObject({ titre: "Expédier un colis", maj_par: admin.id }), ATTENTE);
    await waitFor(() => expect(screen.getByRole("status", { name: "Enregistrement de la page" }).textContent).toBe(" Enregistré"), ATTENTE);
  });

  test("a javascript: image link is refused with its text and stored nowhere", async () => {
    await serveur
      .from("pages")
      .insert({ entreprise_id: ENTREPRISE, titre: "Photos", contenu: [{ id: "i", type: "image", texte: "", url: "" }] });
    rendre();
    const lien = await screen.findByRole("textbox", { name: "Colle le lien d'une image" }, ATTENTE);
    fireEvent.change(lien, { target: { value: "javascript:alert(1)" } });
    fireEvent.click(screen.getByRole("button", { name: "Ajouter" }));
    await screen.findByText("Colle un lien qui commence par https://", {}, ATTENTE);
    await act(() => new Promise((fin) => setTimeout(fin, 900)));
    expect(((await pages())[0].contenu as { url: string }[])[0].url).toBe("");
    const direct = await base
      .from("pages")
      .update({ contenu: [{ id: "i", type: "image", texte: "", url: "javascript:alert(1)" }] })
      .eq("entreprise_id", ENTREPRISE)
      .select("id");
    expect(direct.error?.message).toBe("Colle un lien qui commence par https://");
  });

  test("deleting a page with three sub-pages names them and removes four rows", async () => {
    const { data: haut } = await serveur
      .from("pages")
      .insert({ entreprise_id: ENTREPRISE, titre: "Boutique", ordre: 1 })
      .select("id")
      .single();
    const { data: un } = await serveur
      .from("pages")
      .insert({ entreprise_id: ENTREPRISE, titre: "Caisse", parent_id: haut!.id, ordre: 1 })
      .select("id")
      .single();
    await serveur.from("pages").insert([
      { entreprise_id: ENTREPRISE, titre: "Vitrine", parent_id: haut!.id, ordre: 2 },
      { entreprise_id: ENTREPRISE, titre: "Fond de caisse", parent_id: un!.id, ordre: 1 },
    ]);
    const pont = installerPontFactice((a) => (a.nom === "plugin:dialog|message" ? true : null));
    rendre();
    const ligne = (await screen.findAllByText("Boutique", {}, ATTENTE)).find((x) => x.closest("aside"))!.closest("div")!;
    fireEvent.click(within(ligne).getByRole("button", { name: "Plus d'actions" }));
    fireEvent.click(await screen.findByRole("menuitem", { name: "Supprimer avec les sous-pages" }));
    await screen.findByText("Page et sous-pages supprimées", {}, ATTENTE);
    expect(pont.appelsDe("plugin:dialog|message")[0].args).toMatchObject({
      message: "Supprimer « Boutique » et ses 3 sous-pages ? Elles seront effacées pour toute l'équipe.",
    });
    expect(await pages()).toEqual([]);
  });
});
