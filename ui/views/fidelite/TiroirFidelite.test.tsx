// A customer's drawer on the fake hosted client, read through the page's own hook: a reward given by
// mistake is cancelled after a confirmation and its points come back on the card; declining leaves
// it; a refused or empty delete shows why, and nothing else.
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { viderCache } from "../../donnees/cache";
import { RIEN_SUPPRIME } from "../../donnees/ecritures";
import { CONTEXTE_VIDE, ContexteApp, Toasts, type Contexte } from "../../kit";
import { installerPontFactice, retirerPont, type PontFactice } from "../../tests/pontFactice";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import { TiroirFidelite } from "./TiroirFidelite";
import { useFidelite } from "./useFidelite";

type Suppression = { error: { message: string } | null; count: number | null };

const etat = () => faux.courant!.etat;
const QUESTION = "Annuler cette récompense ? Les points reviennent sur la carte.";
const contexte: Contexte = {
  ...CONTEXTE_VIDE,
  entreprise: { id: "e1", nom: "Salon Léa", slug: "salon-lea" },
  membres: [{ user_id: "m1", role: "admin", droits: null, profils: { nom: "Camille", email: "camille@salon.test", couleur: "#333" } }],
};

let pont: PontFactice;
let accepte: boolean;
let suppressions: { options: unknown; colonne: string; id: unknown }[];

/** The drawer as the page opens it: the customer's file taken from the hook, so a reload shows. */
function Page() {
  const d = useFidelite();
  const f = d.fiches.get("c1");
  return f ? <TiroirFidelite f={f} d={d} onFermer={() => {}} /> : null;
}

/** The service answers a delete of fidelite_utilisations with `reponse`, recording what was asked. */
function supprimerAvec(reponse: (id: unknown) => Suppression) {
  const b = faux.courant!.base as { from: (table: string) => Record<string, unknown> };
  const from = b.from;
  vi.spyOn(b, "from").mockImplementation((table) => {
    const q = from(table);
    if (table === "fidelite_utilisations") {
      q.delete = (options: unknown) => ({
        eq: async (colonne: string, id: unknown) => {
          suppressions.push({ options, colonne, id });
          return { data: null, ...reponse(id) };
        },
      });
    }
    return q;
  });
}

const valeur = (label: string) => screen.getByText(label).closest(".stat")!.querySelector(".stat-valeur")!.textContent;
const historique = () => screen.getByRole("heading", { name: "Historique de la carte" }).closest(".carte") as HTMLElement;
const toasts = () => [...screen.getByRole("status").children].map((t) => t.textContent);
const questions = () => pont.appelsDe("plugin:dialog|message").map((a) => (a.args as { message: string }).message);

async function ouvrir() {
  render(
    <ContexteApp.Provider value={contexte}>
      <Page />
      <Toasts />
    </ContexteApp.Provider>,
  );
  expect(await screen.findByText("Récompense utilisée · Camille · 3 mars")).toBeTruthy();
  // Ten visits, ten spent on the reward: nothing left on the card.
  expect(valeur("Passages sur la carte")).toBe("0");
  expect(valeur("Récompense")).toBe("encore 10");
}

beforeEach(() => {
  accepte = true;
  suppressions = [];
  pont = installerPontFactice((a) => (a.nom === "plugin:dialog|message" ? accepte : null));
  const c = { entreprise_id: "e1" };
  etat().ecritures.length = 0;
  etat().tables.contacts = [{ ...c, id: "c1", nom: "Léa Martin", type: "client", created_at: "2026-01-01" }];
  etat().tables.ventes = Array.from({ length: 10 }, (_, i) => ({
    ...c,
    id: `v${i}`,
    date: `2026-02-${String(i + 10)}`,
    brut: 20,
    details: { contact_id: "c1" },
  }));
  etat().tables.fidelite_utilisations = [
    { ...c, id: "u1", contact_id: "c1", points: 10, recompense: "Coupe offerte", note: "", par: "m1", created_at: "2026-03-03T10:00:00Z" },
  ];
  viderCache();
});

afterEach(() => {
  retirerPont();
  vi.restoreAllMocks();
  for (const t of ["contacts", "ventes", "fidelite_utilisations"]) delete etat().tables[t];
});

test("a reward cancelled after confirming: the row is deleted and its points come back, with no message", async () => {
  supprimerAvec((id) => {
    etat().tables.fidelite_utilisations = etat().tables.fidelite_utilisations.filter((u) => u.id !== id);
    return { error: null, count: 1 };
  });
  await ouvrir();
  fireEvent.click(within(historique()).getByRole("button", { name: "Annuler cette récompense" }));

  await waitFor(() => expect(valeur("Passages sur la carte")).toBe("10"));
  expect(questions()).toEqual([QUESTION]);
  expect(suppressions).toEqual([{ options: { count: "exact" }, colonne: "id", id: "u1" }]);
  expect(valeur("Récompense")).toBe("Disponible");
  expect(screen.getByRole("button", { name: "Utiliser la récompense" })).toBeTruthy();
  expect(within(historique()).queryByText("Coupe offerte")).toBeNull();
  expect(toasts()).toEqual([]);
});

test("declining the confirmation deletes nothing", async () => {
  accepte = false;
  supprimerAvec(() => ({ error: null, count: 1 }));
  await ouvrir();
  fireEvent.click(screen.getByRole("button", { name: "Annuler cette récompense" }));

  await waitFor(() => expect(questions()).toEqual([QUESTION]));
  await new Promise((r) => setTimeout(r, 100));
  expect(suppressions).toEqual([]);
  expect(within(historique()).getByText("Coupe offerte")).toBeTruthy();
  expect(valeur("Passages sur la carte")).toBe("0");
});

describe("a cancel that fails", () => {
  test.each([
    [
      "the service refuses it",
      { error: { message: "Le service ne répond pas, réessaie dans un instant." }, count: null },
      "Le service ne répond pas, réessaie dans un instant.",
    ],
    ["no row was deleted (already cancelled, or no right to)", { error: null, count: 0 }, RIEN_SUPPRIME],
  ])("%s: its message alone is shown and the reward stays", async (_cas, reponse, message) => {
    supprimerAvec(() => reponse);
    await ouvrir();
    fireEvent.click(screen.getByRole("button", { name: "Annuler cette récompense" }));

    expect(await screen.findByText(message)).toBeTruthy();
    expect(suppressions).toEqual([{ options: { count: "exact" }, colonne: "id", id: "u1" }]);
    expect(toasts()).toEqual([message]);
    expect(within(historique()).getByText("Coupe offerte")).toBeTruthy();
    expect(valeur("Passages sur la carte")).toBe("0");
  });
});
