// The team page against the local stand-in, in a firm of its own: the admin narrows a member's rights
// through the editor and the row holds them in grantable order; making them admin stores no list; an
// invitation, to an unknown address or to an existing account, is kept and listed as waiting, then cancelled; a new code is shown
// and listed; a join request accepted with a template makes the membership with those rights; a
// member sees the people but none of the admins' actions.
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, inject, test } from "vitest";
import { base } from "../../donnees/base";
import { viderCache } from "../../donnees/cache";
import { CONTEXTE_VIDE, ContexteApp, Toasts, type Contexte, type Membre } from "../../kit";
import { creerEntreprisePropre } from "../../tests/entreprisePropre";
import { installerPontFactice, retirerPont } from "../../tests/pontFactice";
import PageEquipe from "../Equipe";

const { admin, membre, etranger, url, cleService } = inject("service");
const ATTENTE = { timeout: 10_000 };
// The main screen's catalogue as the page receives it: a firm with every module of the groups.
const IDS = [
  "planning",
  "rdv",
  "taches",
  "mails",
  "chat",
  "pages",
  "documents",
  "contacts",
  "produits",
  "compta",
  "posts",
  "stats",
  "connexions",
];
const catalogue = {
  modules: IDS.map((id) => ({ id, nom: id === "chat" ? "Chat d'équipe" : id, description: `Le module ${id}`, icone: "appli" })),
  actifs: () => IDS,
  creation: () => false,
};
let ENTREPRISE = "";
let retirerEntreprise = async () => {};
let serveur: SupabaseClient;

async function membres(): Promise<Membre[]> {
  const { data, error } = await serveur
    .from("membres")
    .select("user_id, role, droits, profils(nom, email, couleur)")
    .eq("entreprise_id", ENTREPRISE)
    .order("role");
  if (error) throw error;
  return data as unknown as Membre[];
}

async function rendre(estAdmin = true) {
  const liste = await membres();
  const contexte: Contexte = {
    ...CONTEXTE_VIDE,
    admin: estAdmin,
    session: { user: { id: estAdmin ? admin.id : membre.id } } as Contexte["session"],
    entreprise: { id: ENTREPRISE, nom: "Essai équipe", slug: "essai-equipe" },
    membres: liste,
  };
  return render(
    <ContexteApp.Provider value={contexte}>
      <PageEquipe catalogue={catalogue} />
      <Toasts />
    </ContexteApp.Provider>,
  );
}

beforeAll(async () => {
  ({ id: ENTREPRISE, retirer: retirerEntreprise } = await creerEntreprisePropre("Essai équipe"));
  serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
});

beforeEach(async () => {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
  installerPontFactice((a) => (a.nom === "plugin:dialog|message" ? true : null));
});

afterEach(async () => {
  retirerPont();
  await serveur
    .from("membres")
    .update({ role: "membre", droits: ["planning", "taches", "chat"] })
    .eq("entreprise_id", ENTREPRISE)
    .eq("user_id", membre.id);
  await serveur.from("invitations").delete().eq("entreprise_id", ENTREPRISE);
  await serveur.from("codes_entreprise").delete().eq("entreprise_id", ENTREPRISE);
  await serveur.from("demandes_adhesion").delete().eq("entreprise_id", ENTREPRISE);
  await serveur.from("membres").delete().eq("entreprise_id", ENTREPRISE).eq("user_id", etranger.id);
  viderCache();
});

afterAll(async () => {
  await base.removeAllChannels();
  await base.auth.signOut();
  await retirerEntreprise();
});

const droitsDuMembre = async () => (await membres()).find((m) => m.user_id === membre.id);

describe("page Équipe", () => {
  test("read-only stats then Chat ticked saves [chat, stats]; made admin, the member keeps no list", async () => {
    await rendre();
    const ligne = (await screen.findAllByRole("row", {}, ATTENTE)).find((r) => within(r).queryByText("Modifier l'accès"))!;
    fireEvent.click(within(ligne).getByText("Modifier l'accès"));
    const tiroir = await screen.findByRole("dialog");
    fireEvent.click(within(tiroir).getByRole("button", { name: "Lecture seule des stats" }));
    fireEvent.click(within(tiroir).getByRole("checkbox", { name: /Chat d'équipe/ }));
    expect(within(tiroir).queryAllByRole("button", { pressed: true })).toEqual([]);
    fireEvent.click(within(tiroir).getByRole("button", { name: "Enregistrer" }));
    await screen.findByText(/^Accès de .* enregistré$/, {}, ATTENTE);
    expect((await droitsDuMembre())?.droits).toEqual(["chat", "stats"]);

    viderCache();
    fireEvent.click(
      within((await screen.findAllByRole("row")).find((r) => within(r).queryByText("Modifier l'accès"))!).getByText("Modifier l'accès"),
    );
    const second = await screen.findByRole("dialog");
    fireEvent.click(within(second).getByRole("radio", { name: "Admin" }));
    expect(within(second).getByText(/verra tout$/)).toBeTruthy();
    fireEvent.click(within(second).getByRole("button", { name: "Enregistrer" }));
    await waitFor(async () => expect(await droitsDuMembre()).toMatchObject({ role: "admin", droits: null }), ATTENTE);
  });

  // Whether the address has an account or not, nobody joins before their answer and the page says the same.
  test.each([
    ["an unknown address", "zoe@exemple.test"],
    ["an existing account", etranger.email],
  ])("an invitation to %s is kept, listed as waiting for the answer, then cancelled", async (_cas, email) => {
    await rendre();
    fireEvent.click(await screen.findByRole("button", { name: "Inviter par e-mail" }, ATTENTE));
    expect(
      screen.getByText(
        /Avec une invitation par e-mail, pas de code : il rejoint Essai équipe en créant son compte avec cette adresse, ou en acceptant l'invitation s'il a déjà un compte\.$/,
      ),
    ).toBeTruthy();
    const dialogue = await screen.findByRole("dialog");
    const inviter = within(dialogue).getByRole("button", { name: "Inviter" });
    const champ = within(dialogue).getByLabelText("E-mail");
    fireEvent.change(champ, { target: { value: "zoe@exemple" } });
    expect(inviter).toHaveProperty("disabled", true);
    fireEvent.change(champ, { target: { value: ` ${email} ` } });
    fireEvent.click(inviter);
    await screen.findByText(
      "Invitation enregistrée : la personne rejoint l'équipe en créant son compte avec cet " +
        "e-mail, ou en acceptant l'invitation si elle en a déjà un",
      {},
      ATTENTE,
    );
    const attente = await screen.findByText(email, {}, ATTENTE);
    const ligne = attente.closest("tr")!;
    expect(within(ligne).getByText("En attente")).toBeTruthy();
    expect(within(ligne).getByText(/^Invité le .*, attend sa réponse$/)).toBeTruthy();
    expect((await membres()).map((m) => m.user_id)).not.toContain(etranger.id);
    fireEvent.click(within(ligne).getByRole("button", { name: "Annuler l'invitation" }));
    await waitFor(() => expect(screen.queryByText(email)).toBeNull(), ATTENTE);
    expect((await serveur.from("invitations").select("id").eq("entreprise_id", ENTREPRISE)).data).toEqual([]);
  });

  test("a new single-use code is shown once made and listed among the active codes", async () => {
    await rendre();
    await screen.findByText("Aucun code actif", {}, ATTENTE);
    fireEvent.click(screen.getByRole("button", { name: "Nouveau code" }));
    fireEvent.click(within(await screen.findByRole("dialog")).getByRole("button", { name: "Créer le code" }));
    const fait = await screen.findByRole("dialog", { name: undefined }, ATTENTE);
    await within(fait).findByText("Code créé", {}, ATTENTE);
    const code = within(fait).getByText(/^[A-Z0-9]{2}-[A-Z0-9]{4}-[A-Z0-9]{4}$/).textContent;
    fireEvent.click(within(fait).getByRole("button", { name: "OK" }));
    await waitFor(() => expect(screen.getAllByText(code!).length).toBeGreaterThan(0), ATTENTE);
    expect(screen.getByText(/Une seule personne · jusqu'au/)).toBeTruthy();
  });

  test("a join request accepted with a template makes the membership with those rights", async () => {
    const demande = await serveur
      .from("demandes_adhesion")
      .insert({ user_id: etranger.id, entreprise_id: ENTREPRISE, entreprise_nom: "Essai équipe", role_demande: "membre" });
    if (demande.error) throw demande.error;
    await rendre();
    await screen.findByText("Demandes pour rejoindre · 1", {}, ATTENTE);
    fireEvent.click(screen.getByRole("button", { name: "Accepter…" }));
    const tiroir = await screen.findByRole("dialog");
    expect(within(tiroir).getByText(/^Ce que .* pourra voir$/)).toBeTruthy();
    fireEvent.click(within(tiroir).getByRole("button", { name: "Lecture seule des stats" }));
    fireEvent.click(within(tiroir).getByRole("button", { name: "Accepter" }));
    await screen.findByText(/fait maintenant partie de Essai équipe$/, {}, ATTENTE);
    const { data } = await serveur.from("membres").select("role, droits").eq("entreprise_id", ENTREPRISE).eq("user_id", etranger.id);
    expect(data).toEqual([{ role: "membre", droits: ["stats"] }]);
  });

  test("a member sees the people and none of the admins' actions", async () => {
    await base.auth.signInWithPassword({ email: membre.email, password: membre.motDePasse });
    await rendre(false);
    await screen.findAllByRole("row", {}, ATTENTE);
    for (const action of [
      "Inviter par e-mail",
      "Créer un code d'accès",
      "Modifier l'accès",
      "Retirer de l'équipe",
      "Mot de passe provisoire",
    ]) {
      expect(screen.queryByText(action)).toBeNull();
    }
    expect(screen.getByText("Planning, Tâches, Chat")).toBeTruthy();
  });
});
