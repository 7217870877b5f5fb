import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { cacheRequetes } from "../../donnees";
import * as moduleBase from "../../donnees/base";
import { CONTEXTE_VIDE, type Contexte } from "../../kit";
import { installerPontFactice, retirerPont } from "../../tests/pontFactice";
import type { BaseFactice } from "../../tests/baseFactice";
import { EspaceTravail } from "./EspaceTravail";

vi.mock("../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../tests/baseFactice");
  return creerBaseFactice();
});

const etat = (moduleBase as unknown as { etat: BaseFactice }).etat;
const FIRME = { id: "f1", nom: "Atelier Lune", slug: "atelier-lune", modules: null, theme: null };

function contexte(role: "admin" | "membre", droits: string[] | null = null): Contexte {
  return {
    ...CONTEXTE_VIDE,
    session: { user: { id: "u1" } } as Contexte["session"],
    profil: { id: "u1", nom: "Inès Martin", email: "ines@example.test", couleur: "#E2263B" },
    entreprise: FIRME,
    entreprises: [FIRME],
    membres: [{ user_id: "u1", role, droits, profils: null }],
    admin: role === "admin",
  };
}

async function monter(ctx: Contexte = contexte("admin")) {
  const vue = render(<EspaceTravail ctx={ctx} onEntrepriseModifiee={() => {}} onProfilModifie={() => {}} />);
  await act(async () => {});
  return vue;
}

const onglets = () => within(screen.getByRole("tablist", { name: "Onglets ouverts" })).getAllByRole("tab");
const touche = async (key: string, options: Record<string, unknown> = {}) => {
  await act(async () => {
    fireEvent.keyDown(window, { key, ...options });
  });
};

beforeEach(() => {
  cacheRequetes.clear();
  installerPontFactice((a) => (a.nom === "plugin:app|version" ? "0.31.0" : null));
  etat.tables = { profils: [], entreprises: [FIRME], membres: [], demandes_adhesion: [], notifications: [] };
});

afterEach(() => {
  retirerPont();
  vi.useRealTimers();
  window.history.replaceState(null, "", "/");
});

describe("main screen", () => {
  test("window tabs: eleven Ctrl+T leave ten, Ctrl+W closes down to one; the window title", async () => {
    await monter();
    expect(document.title).toBe("Atelier Lune — Vestrio");
    for (let i = 0; i < 11; i += 1) {
      await touche("t", { ctrlKey: true });
    }
    expect(onglets()).toHaveLength(10);
    expect(onglets()[9].getAttribute("aria-selected")).toBe("true");
    for (let i = 0; i < 12; i += 1) await touche("w", { ctrlKey: true });
    expect(onglets()).toHaveLength(1);
    expect(screen.queryByRole("button", { name: "Fermer l'onglet" })).toBeNull();
  });

  test("a member without the finance right: G then F stays, no finance shortcut, no invoice to create", async () => {
    await monter(contexte("membre", ["taches", "contacts", "planning"]));
    await touche("g");
    await touche("f");
    expect(onglets()[0].textContent).toContain("Tableau de bord");
    await touche("g");
    await touche("t");
    expect(onglets()[0].textContent).toContain("Tâches");
    await touche("?");
    const aide = screen.getByRole("dialog");
    expect(within(aide).getByText("Aller à : Tâches")).toBeTruthy();
    expect(within(aide).queryByText("Aller à : Finances")).toBeNull();
    await touche("?");
    expect(screen.queryByRole("dialog")).toBeNull();
    await touche("n");
    const menu = screen.getByRole("menu", { name: "Créer" });
    expect(within(menu).getByText("Tâche")).toBeTruthy();
    expect(within(menu).queryByText("Facture")).toBeNull();
  });

  test("a create request goes to its page", async () => {
    await monter();
    fireEvent.click(screen.getByRole("button", { name: "Créer" }));
    await act(async () => {
      fireEvent.click(screen.getByRole("menuitem", { name: "Facture" }));
    });
    expect(onglets()[0].textContent).toContain("Factures");
    expect(screen.queryByRole("menu", { name: "Créer" })).toBeNull();
  });

  test("the create menu's task opens the tasks page with the new-task form", async () => {
    await monter();
    fireEvent.click(screen.getByRole("button", { name: "Créer" }));
    await act(async () => {
      fireEvent.click(screen.getByRole("menuitem", { name: "Tâche" }));
    });
    expect(onglets()[0].textContent).toContain("Tâches");
    const dialogue = await screen.findByRole("dialog", {}, { timeout: 5000 });
    expect(within(dialogue).getByRole("heading", { level: 2 }).textContent).toBe("Nouvelle tâche · Général");
  });

  test.each([
    ["Bon de commande", "Commandes", "Nouveau bon de commande"],
    ["Fournisseur", "Fournisseurs", "Nouveau fournisseur"],
  ])("the create menu's %s opens purchasing on its tab with its form open", async (entree, onglet, formulaire) => {
    await monter();
    fireEvent.click(screen.getByRole("button", { name: "Créer" }));
    await act(async () => {
      fireEvent.click(screen.getByRole("menuitem", { name: entree }));
    });
    expect(onglets()[0].textContent).toContain(onglet);
    const dialogue = await screen.findByRole("dialog", {}, { timeout: 5000 });
    expect(within(dialogue).getByRole("heading", { level: 2 }).textContent).toBe(formulaire);
  });

  test("without the purchasing module, the create menu offers no purchase order nor supplier", async () => {
    await monter(contexte("membre", ["taches", "contacts"]));
    fireEvent.click(screen.getByRole("button", { name: "Créer" }));
    const menu = screen.getByRole("menu", { name: "Créer" });
    expect(within(menu).getByText("Client")).toBeTruthy();
    expect(within(menu).queryByText("Bon de commande")).toBeNull();
    expect(within(menu).queryByText("Fournisseur")).toBeNull();
  });

  test("global search: facture lists the action and the page; zzzz ends on nothing found", async () => {
    vi.useFakeTimers();
    await monter();
    await touche("k", { ctrlKey: true });
    const champ = screen.getByPlaceholderText("Chercher un client, une facture, un mail, un message… ou une action");
    await act(async () => {
      fireEvent.change(champ, { target: { value: "facture" } });
    });
    expect(screen.getByText("Actions et pages")).toBeTruthy();
    expect(screen.getByText("Nouvelle facture")).toBeTruthy();
    expect(screen.getByText("Aller à Factures")).toBeTruthy();
    await act(async () => {
      fireEvent.change(champ, { target: { value: "zzzz" } });
    });
    expect(screen.getByRole("status", { name: "Recherche en cours" })).toBeTruthy();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(200);
    });
    expect(screen.getByText("Rien trouvé pour « zzzz ».")).toBeTruthy();
    await act(async () => {
      fireEvent.change(champ, { target: { value: "factures" } });
    });
    await act(async () => {
      fireEvent.keyDown(champ, { key: "Enter" });
    });
    expect(screen.queryByPlaceholderText(/Chercher un client/)).toBeNull();
    expect(onglets()[0].textContent).toContain("Factures");
  });

  test("the bell: 9+ for twelve unread, marking all persists, a link with an intention opens its page", async () => {
    const maintenant = Date.now();
    // Twelve moments of today, whatever the hour the test runs at.
    const minuit = new Date(maintenant).setHours(0, 0, 0, 0);
    const pas = Math.min(60_000, (maintenant - minuit) / 13);
    etat.tables.notifications = Array.from({ length: 12 }, (_, i) => ({
      id: `n${i}`,
      entreprise_id: "f1",
      user_id: "u1",
      type: "facture",
      titre: `Facture payée ${i}`,
      corps: null,
      lien: { page: "compta", ouvrir: { quoi: "ouvrir-facture", id: "fa1" } },
      lue: false,
      created_at: new Date(maintenant - (i + 1) * pas).toISOString(),
    }));
    await monter();
    const cloche = await screen.findByRole("button", { name: "Notifications, 12 non lues" });
    expect(cloche.textContent).toBe("9+");
    fireEvent.click(cloche);
    const panneau = screen.getByRole("dialog", { name: "Notifications" });
    expect(within(panneau).getByText("Aujourd'hui")).toBeTruthy();
    await act(async () => {
      fireEvent.click(within(panneau).getByText("Tout marquer comme lu"));
    });
    expect(etat.tables.notifications.every((n) => n.lue === true)).toBe(true);
    expect(screen.getByRole("button", { name: "Notifications" }).textContent).toBe("");
    await act(async () => {
      fireEvent.click(within(panneau).getByText("Facture payée 3"));
    });
    expect(screen.queryByRole("dialog", { name: "Notifications" })).toBeNull();
    expect(onglets()[0].textContent).toContain("Factures");
  });

  test.each<[string, () => Promise<void>]>([
    ["the shortcut list", () => touche("?")],
    ["the Créer menu", async () => void fireEvent.click(screen.getByRole("button", { name: "Créer" }))],
    ["the account menu", async () => void fireEvent.click(screen.getByTitle("Atelier Lune · Inès Martin"))],
    ["the bell's panel", async () => void fireEvent.click(screen.getByRole("button", { name: "Notifications" }))],
    ["the launcher", async () => void fireEvent.click(screen.getByTitle("Toutes les applications"))],
  ])("while %s is open, N and G T do nothing", async (_cas, ouvrir) => {
    await monter();
    await act(ouvrir);
    const creerAvant = screen.queryAllByRole("menu", { name: "Créer" }).length;
    await touche("n");
    expect(screen.queryAllByRole("menu", { name: "Créer" })).toHaveLength(creerAvant);
    await touche("g");
    await touche("t");
    expect(onglets()[0].textContent).toContain("Tableau de bord");
  });

  test("the address's page is shown once: a re-read of the firm's row leaves the user where he went", async () => {
    window.history.replaceState(null, "", "/?page=compta&param=factures");
    const ctx = contexte("admin");
    const vue = await monter(ctx);
    expect(onglets()[0].textContent).toContain("Factures");
    await touche("g");
    await touche("t");
    expect(onglets()[0].textContent).toContain("Tâches");
    vue.rerender(
      <EspaceTravail
        ctx={{ ...ctx, entreprise: { ...FIRME, modules: ["taches", "compta", "contacts"] } }}
        onEntrepriseModifiee={() => {}}
        onProfilModifie={() => {}}
      />,
    );
    await act(async () => {});
    expect(onglets()[0].textContent).toContain("Tâches");
  });

  test.each([
    ["caisse", "jour", "Aujourd'hui"],
    ["temps", "conges", "Congés"],
    ["signatures", "facture-electronique", "Facture électronique"],
  ])("on %s %s only its own tab is highlighted, and the window tab and page title read %s", async (page, param, nom) => {
    window.history.replaceState(null, "", `/?page=${page}&param=${param}`);
    await monter();
    const entete = screen.getByRole("navigation", { name: "Onglets de l'application" });
    expect(
      within(entete)
        .getAllByRole("button")
        .filter((b) => b.getAttribute("aria-current") === "page")
        .map((b) => b.textContent),
    ).toEqual([nom]);
    expect(onglets()[0].textContent).toContain(nom);
    // a built page shows its name as its heading (or its empty state's title); a page still to come shows its name alone
    const principal = screen.getByRole("main");
    await waitFor(() => expect(principal.querySelector("h1, .vide > strong")?.textContent ?? principal.textContent).toBe(nom), {
      timeout: 10_000,
    });
  });
});
