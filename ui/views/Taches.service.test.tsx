// The tasks page against the local stand-in, in a firm of its own: the drawer stores what is typed
// under its rules (interval, labels, durations, repetition), a comment of a member who left shows as
// "Ancien membre" and cannot be deleted, and a repeating task checked done is continued by the service.
import "../tests/fuseauParis";
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { createClient } from "@supabase/supabase-js";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, inject, test } from "vitest";
import { base } from "../donnees/base";
import { viderCache } from "../donnees/cache";
import { CONTEXTE_VIDE, ContexteApp, jourIso, Toasts, type Contexte } from "../kit";
import { creerEntreprisePropre } from "../tests/entreprisePropre";
import { installerPontFactice, retirerPont } from "../tests/pontFactice";
import PageTaches from "./Taches";

const { url, cle, cleService, admin, membre, etranger } = inject("service");
let ENTREPRISE = "";
let retirerEntreprise = async () => {};
const ATTENTE = { timeout: 10_000 };
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });

const LUCAS: Contexte["membres"][number] = {
  user_id: membre.id,
  role: "membre",
  droits: ["planning", "taches", "chat"],
  profils: { nom: "Lucas", email: membre.email, couleur: "#a33" },
};
const contexte = (autres: Contexte["membres"] = []): Contexte => ({
  ...CONTEXTE_VIDE,
  admin: true,
  session: { user: { id: admin.id } } as Contexte["session"],
  entreprise: { id: ENTREPRISE, nom: "Essai", slug: "essai" },
  membres: [
    { user_id: admin.id, role: "admin", droits: null, profils: { nom: "Camille", email: admin.email, couleur: "#333" } },
    ...autres,
  ],
});

beforeAll(async () => {
  ({ id: ENTREPRISE, retirer: retirerEntreprise } = await creerEntreprisePropre("Essai tâches"));
});

beforeEach(async () => {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
  installerPontFactice((a) => (a.nom === "plugin:dialog|message" ? true : null));
});

afterEach(async () => {
  retirerPont();
  await base.from("taches").delete().eq("entreprise_id", ENTREPRISE);
  viderCache();
});

afterAll(async () => {
  await base.removeAllChannels();
  await base.auth.signOut();
  await retirerEntreprise();
});

async function nouvelle(ligne: Record<string, unknown>): Promise<string> {
  const { data, error } = await base
    .from("taches")
    .insert({ entreprise_id: ENTREPRISE, ordre: 1, ...ligne })
    .select("id")
    .single();
  if (error) throw error;
  return data.id as string;
}

async function lue(id: string) {
  const { data, error } = await base.from("taches").select("*").eq("id", id).single();
  if (error) throw error;
  return data;
}

const ouvrirTiroir = async (id: string) => {
  render(
    <ContexteApp.Provider value={contexte()}>
      <PageTaches ouvrir={id} />
      <Toasts />
    </ContexteApp.Provider>,
  );
  return within(await screen.findByRole("dialog", {}, ATTENTE));
};

describe("the task drawer", () => {
  test("choosing a repetition on a task without due date also sets the due date to today", async () => {
    const id = await nouvelle({ titre: "Arroser" });
    const tiroir = await ouvrirTiroir(id);
    fireEvent.change(tiroir.getByRole("combobox", { name: "Se répète" }), { target: { value: "jour" } });
    await waitFor(
      async () =>
        expect(await lue(id)).toMatchObject({
          echeance: jourIso(),
          repetition: { freq: "jour", intervalle: 1, jusqua: null, passee: false },
        }),
      ATTENTE,
    );
  });

  test.each([
    ["400", 365],
    ["", 1],
    ["12", 12],
  ])("the interval typed as %j is stored as %j", async (saisi, attendu) => {
    const id = await nouvelle({ titre: "Arroser", echeance: "2026-12-20", repetition: { freq: "semaine", intervalle: 5, jusqua: null } });
    const tiroir = await ouvrirTiroir(id);
    const champ = (await tiroir.findByRole("textbox", { name: "Intervalle" }, ATTENTE)) as HTMLInputElement;
    expect(champ.value).toBe("5");
    fireEvent.change(champ, { target: { value: saisi } });
    fireEvent.blur(champ);
    await waitFor(
      async () => expect((await lue(id)).repetition).toEqual({ freq: "semaine", intervalle: attendu, jusqua: null, passee: false }),
      ATTENTE,
    );
  });

  test("a label equal but for case is refused; a comma adds the label at once", async () => {
    const id = await nouvelle({ titre: "Ranger", etiquettes: ["urgent"] });
    const tiroir = await ouvrirTiroir(id);
    const champ = tiroir.getByRole("textbox", { name: "Nouvelle étiquette" });
    fireEvent.change(champ, { target: { value: "Urgent" } });
    fireEvent.keyDown(champ, { key: "Enter" });
    fireEvent.change(champ, { target: { value: "compta," } });
    await waitFor(async () => expect((await lue(id)).etiquettes).toEqual(["urgent", "compta"]), ATTENTE);
  });

  test("1 h planned and 1 h 30 spent show 150 % in orange; a word typed in the estimate restores it", async () => {
    const id = await nouvelle({ titre: "Compter", temps_estime_min: 60 });
    const tiroir = await ouvrirTiroir(id);
    await waitFor(() => expect((tiroir.getByRole("textbox", { name: "Temps prévu" }) as HTMLInputElement).value).toBe("1 h"), ATTENTE);
    const passe = tiroir.getByRole("textbox", { name: "Temps passé" });
    fireEvent.change(passe, { target: { value: "1h30" } });
    fireEvent.blur(passe);
    await waitFor(async () => expect((await lue(id)).temps_passe_min).toBe(90), ATTENTE);
    const badge = await tiroir.findByText("150 %", {}, ATTENTE);
    expect(badge.className).toMatch(/etOrange/);
    const estime = tiroir.getByRole("textbox", { name: "Temps prévu" }) as HTMLInputElement;
    fireEvent.change(estime, { target: { value: "beaucoup" } });
    fireEvent.blur(estime);
    expect(estime.value).toBe("1 h");
    expect(await lue(id)).toMatchObject({ temps_estime_min: 60, temps_passe_min: 90 });
  });

  test("a comment of a member who left shows as Ancien membre and offers no delete", async () => {
    const id = await nouvelle({ titre: "Discuter" });
    const lui = createClient(url, cle, { auth: { persistSession: false, autoRefreshToken: false } });
    await lui.auth.signInWithPassword({ email: membre.email, password: membre.motDePasse });
    const { error } = await lui.from("tache_commentaires").insert({ entreprise_id: ENTREPRISE, tache_id: id, texte: "Je pars" });
    expect(error).toBeNull();
    await serveur.from("membres").delete().eq("entreprise_id", ENTREPRISE).eq("user_id", membre.id);
    try {
      const tiroir = await ouvrirTiroir(id);
      await tiroir.findByText("Je pars", {}, ATTENTE);
      expect(tiroir.getByText("Ancien membre")).toBeTruthy();
      expect(tiroir.queryByRole("button", { name: "Supprimer ce commentaire" })).toBeNull();
    } finally {
      await serveur
        .from("membres")
        .insert({ entreprise_id: ENTREPRISE, user_id: membre.id, role: "membre", droits: ["planning", "taches", "chat"] });
      await lui.auth.signOut();
    }
  });
});

describe("done tasks", () => {
  test("a weekly task checked done says when the next one is due, and the service files it", async () => {
    const hier = new Date(Date.now() - 86_400_000);
    const id = await nouvelle({
      titre: "Point hebdo",
      echeance: jourIso(hier),
      repetition: { freq: "semaine", intervalle: 1, jusqua: null },
    });
    render(
      <ContexteApp.Provider value={contexte()}>
        <PageTaches />
        <Toasts />
      </ContexteApp.Provider>,
    );
    fireEvent.click(await screen.findByRole("checkbox", { name: "Marquer comme faite" }, ATTENTE));
    const suivante = new Date(hier.getFullYear(), hier.getMonth(), hier.getDate() + 7, 12);
    await screen.findByText(
      `Fait. La prochaine est prévue le ${suivante.toLocaleDateString("fr-FR", { day: "numeric", month: "short" })}`,
      {},
      ATTENTE,
    );
    const { data } = await base.from("taches").select("id, statut, echeance").eq("entreprise_id", ENTREPRISE).order("created_at");
    expect(data).toEqual([
      { id, statut: "fait", echeance: jourIso(hier) },
      { id: expect.any(String), statut: "a_faire", echeance: jourIso(suivante) },
    ]);
  });

  test("a task done 15 days ago is not in the list, except under Faites", async () => {
    await nouvelle({ titre: "Vieille", statut: "fait", fait_le: new Date(Date.now() - 15 * 86_400_000).toISOString() });
    await nouvelle({ titre: "Récente", statut: "fait", fait_le: new Date().toISOString(), ordre: 2 });
    render(
      <ContexteApp.Provider value={contexte()}>
        <PageTaches />
        <Toasts />
      </ContexteApp.Provider>,
    );
    await screen.findByText("Récente", {}, ATTENTE);
    expect(screen.queryByText("Vieille")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Afficher :" }));
    fireEvent.click(await screen.findByRole("menuitem", { name: "Faites" }));
    await screen.findByText("Vieille", {}, ATTENTE);
  });
});

describe("several assignees", () => {
  test("the drawer puts two members on a task and takes one off, the first of the list staying the one assignee", async () => {
    const id = await nouvelle({ titre: "Inventaire", assigne: admin.id });
    render(
      <ContexteApp.Provider value={contexte([LUCAS])}>
        <PageTaches ouvrir={id} />
        <Toasts />
      </ContexteApp.Provider>,
    );
    const tiroir = within(await screen.findByRole("dialog", {}, ATTENTE));
    await tiroir.findByText("Assignés", {}, ATTENTE);
    fireEvent.click(tiroir.getByRole("button", { name: "Assigner à" }));
    fireEvent.click(await screen.findByRole("menuitem", { name: "Lucas" }, ATTENTE));
    await waitFor(async () => expect(await lue(id)).toMatchObject({ assigne: admin.id, assignes: [admin.id, membre.id] }), ATTENTE);
    await tiroir.findByRole("button", { name: "Retirer Lucas" }, ATTENTE);
    fireEvent.click(tiroir.getByRole("button", { name: "Retirer Camille" }));
    await waitFor(async () => expect(await lue(id)).toMatchObject({ assigne: membre.id, assignes: [membre.id] }), ATTENTE);
  });

  test("the list shows every assignee and the person filter finds the task by its second one", async () => {
    await nouvelle({ titre: "À deux", assignes: [admin.id, membre.id] });
    await nouvelle({ titre: "Seule", assigne: admin.id, ordre: 2 });
    render(
      <ContexteApp.Provider value={contexte([LUCAS])}>
        <PageTaches />
        <Toasts />
      </ContexteApp.Provider>,
    );
    await screen.findByRole("button", { name: "Camille, Lucas" }, ATTENTE);
    fireEvent.click(screen.getByRole("button", { name: "Afficher :" }));
    fireEvent.click(await screen.findByRole("menuitem", { name: "Assignée à : Lucas" }));
    await waitFor(() => expect(screen.queryByText("Seule")).toBeNull(), ATTENTE);
    expect(screen.getByText("À deux")).toBeTruthy();
  });

  test("bulk assignment replaces the list of each chosen task", async () => {
    const id = await nouvelle({ titre: "Confiée", assignes: [admin.id, membre.id] });
    render(
      <ContexteApp.Provider value={contexte([LUCAS])}>
        <PageTaches />
        <Toasts />
      </ContexteApp.Provider>,
    );
    fireEvent.click(await screen.findByRole("checkbox", { name: "Sélectionner" }, ATTENTE));
    fireEvent.click(screen.getByRole("button", { name: "Assigner" }));
    fireEvent.click(await screen.findByRole("menuitem", { name: "Lucas" }));
    await waitFor(async () => expect(await lue(id)).toMatchObject({ assigne: membre.id, assignes: [membre.id] }), ATTENTE);
  });

  test("the service refuses an assignee who is not of the firm, for a member and an admin of another firm alike", async () => {
    const id = await nouvelle({ titre: "Gardée", assignes: [admin.id] });
    const lui = createClient(url, cle, { auth: { persistSession: false, autoRefreshToken: false } });
    const ailleurs = createClient(url, cle, { auth: { persistSession: false, autoRefreshToken: false } });
    await lui.auth.signInWithPassword({ email: membre.email, password: membre.motDePasse });
    await ailleurs.auth.signInWithPassword({ email: etranger.email, password: etranger.motDePasse });
    try {
      const refus = await lui
        .from("taches")
        .update({ assignes: [membre.id, etranger.id] })
        .eq("id", id)
        .select("id");
      expect(refus.error?.message).toMatch(/ne fait pas partie de l'équipe/);
      const autre = await ailleurs
        .from("taches")
        .update({ assignes: [etranger.id] })
        .eq("id", id)
        .select("id");
      expect(autre.data ?? []).toEqual([]);
      const accepte = await lui
        .from("taches")
        .update({ assignes: [membre.id, admin.id] })
        .eq("id", id)
        .select("assigne, assignes");
      expect(accepte).toMatchObject({ error: null, data: [{ assigne: membre.id, assignes: [membre.id, admin.id] }] });
    } finally {
      await lui.auth.signOut();
      await ailleurs.auth.signOut();
    }
  });
});

describe("the columns of a board", () => {
  const transfert = () => {
    const donnees: Record<string, string> = {};
    return {
      setData: (type: string, valeur: string) => {
        donnees[type] = valeur;
      },
      getData: (type: string) => donnees[type] ?? "",
      get types() {
        return Object.keys(donnees);
      },
      effectAllowed: "",
      dropEffect: "",
    };
  };

  test("a column head dragged onto another column moves it there; its tasks follow with the status of their new place", async () => {
    const { data: tableau, error } = await base
      .from("tableaux")
      .insert({
        entreprise_id: ENTREPRISE,
        nom: "Atelier",
        colonnes: [
          { id: "idees", nom: "Idées", fait: false },
          { id: "cours", nom: "En fabrication", fait: false },
          { id: "fini", nom: "Fini", fait: true },
        ],
      })
      .select("id")
      .single();
    if (error) throw error;
    try {
      const id = await nouvelle({ titre: "Tabouret", tableau_id: tableau.id, colonne: "cours", statut: "en_cours" });
      localStorage.setItem("brenmoor-vue-taches-vue", "tableau");
      localStorage.setItem(`brenmoor-vue-taches-tableau-${ENTREPRISE}`, tableau.id);
      render(
        <ContexteApp.Provider value={contexte()}>
          <PageTaches />
          <Toasts />
        </ContexteApp.Provider>,
      );
      await screen.findByText("Tabouret", {}, ATTENTE);
      // the board kept for this firm shows once the firm's boards are read, which may come after its tasks
      await screen.findByRole("region", { name: "Idées" }, ATTENTE);
      const tete = (nom: string) => screen.getByRole("region", { name: nom }).querySelector("header")!;
      expect(tete("Idées").getAttribute("draggable")).toBe("true");
      const d = transfert();
      fireEvent.dragStart(tete("En fabrication"), { dataTransfer: d });
      fireEvent.dragOver(screen.getByRole("region", { name: "Idées" }), { dataTransfer: d });
      fireEvent.drop(screen.getByRole("region", { name: "Idées" }), { dataTransfer: d });
      await waitFor(async () => {
        const { data } = await base.from("tableaux").select("colonnes").eq("id", tableau.id).single();
        expect(data?.colonnes.map((c: { id: string }) => c.id)).toEqual(["cours", "idees", "fini"]);
      }, ATTENTE);
      await waitFor(async () => expect(await lue(id)).toMatchObject({ colonne: "cours", statut: "a_faire" }), ATTENTE);
      expect(screen.getAllByRole("region").map((r) => r.getAttribute("aria-label"))).toEqual(["En fabrication", "Idées", "Fini"]);
    } finally {
      localStorage.clear();
      await base.from("tableaux").delete().eq("id", tableau.id);
    }
  });

  test("Général's column heads do not drag, and a card dropped on a head is not taken for a column", async () => {
    const id = await nouvelle({ titre: "Carton" });
    localStorage.setItem("brenmoor-vue-taches-vue", "tableau");
    try {
      render(
        <ContexteApp.Provider value={contexte()}>
          <PageTaches />
          <Toasts />
        </ContexteApp.Provider>,
      );
      await screen.findByText("Carton", {}, ATTENTE);
      const tete = screen.getByRole("region", { name: "En cours" }).querySelector("header")!;
      expect(tete.getAttribute("draggable")).toBe("false");
      const d = transfert();
      fireEvent.dragStart(tete, { dataTransfer: d });
      expect(d.types).toEqual([]);
      fireEvent.dragStart(screen.getByText("Carton").closest("[data-tache]")!, { dataTransfer: d });
      fireEvent.dragOver(screen.getByRole("region", { name: "Fait" }), { dataTransfer: d });
      fireEvent.drop(screen.getByRole("region", { name: "Fait" }).querySelector("header")!, { dataTransfer: d });
      expect(screen.getAllByRole("region").map((r) => r.getAttribute("aria-label"))).toEqual(["À faire", "En cours", "Fait"]);
      expect((await lue(id)).statut).toBe("a_faire");
      fireEvent.drop(screen.getByRole("region", { name: "Fait" }).querySelector("[data-tache], [class*=cartes]")!, { dataTransfer: d });
      await waitFor(async () => expect((await lue(id)).statut).toBe("fait"), ATTENTE);
      expect(screen.getAllByRole("region").map((r) => r.getAttribute("aria-label"))).toEqual(["À faire", "En cours", "Fait"]);
    } finally {
      localStorage.clear();
    }
  });
});
