// The tasks page of a large firm: each task's searched text (its assignees' names among it) is made
// once per change of the tasks, so a key typed in the search or a filter chosen does not look up every
// task's assignees again, and finds the same tasks.
import "../tests/fuseauParis";
import { fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, expect, test, vi } from "vitest";
import type { Tache } from "../donnees/lignes";
import { CONTEXTE_VIDE, ContexteApp, type Membre } from "../kit";
import { installerObservateurFactice } from "../tests/observateurFactice";
import PageTaches from "./Taches";

const NOMBRE = 2_000;
const taches: Tache[] = Array.from({ length: NOMBRE }, (_, i) => ({
  id: `t${i}`,
  titre: i % 100 === 7 ? `Réunion ${i}` : `Tâche ${i}`,
  statut: "a_faire",
  ordre: i,
  assigne: i % 2 ? "u1" : null,
  echeance: null,
}));
const LIGNES: Record<string, unknown[]> = { taches, tableaux: [], tache_commentaires: [] };
vi.mock("../donnees", async (original) => ({
  ...(await original<typeof import("../donnees")>()),
  useLignes: (table: string) => ({ lignes: LIGNES[table] ?? [], charge: true, recharger: () => {}, setLignes: () => {} }),
}));

// The firm's members, counting how often a name is looked up among them.
const membres: Membre[] = [{ user_id: "u1", role: "membre", droits: null, profils: { nom: "Lucas", email: "", couleur: "" } }];
const recherches = vi.fn(Array.prototype.find);
Object.defineProperty(membres, "find", { value: recherches });
let retirer = () => {};
beforeEach(() => {
  retirer = installerObservateurFactice();
});
afterEach(() => retirer());

const contexte = {
  ...CONTEXTE_VIDE,
  membres,
  entreprise: { id: "e", nom: "Pelvarin", slug: "pelvarin" },
  profil: { id: "u1", nom: "Lucas", email: "", couleur: "" },
};

test("the searched texts are folded at the first key; the next keys and a filter do not look up every task's assignees again", () => {
  render(
    <ContexteApp.Provider value={contexte}>
      <PageTaches />
    </ContexteApp.Provider>,
  );
  expect(screen.getByText(`${NOMBRE} tâches`)).toBeTruthy();
  const recherche = screen.getByLabelText("Rechercher une tâche");
  recherches.mockClear();
  fireEvent.change(recherche, { target: { value: "r" } });
  expect(recherches.mock.calls.length).toBeGreaterThan(NOMBRE / 4);
  recherches.mockClear();
  for (const texte of ["ré", "réu"]) fireEvent.change(recherche, { target: { value: texte } });
  expect(screen.getByText(`${NOMBRE / 100} tâches`)).toBeTruthy();
  fireEvent.change(recherche, { target: { value: "LUCAS" } });
  expect(screen.getByText(`${NOMBRE / 2} tâches`)).toBeTruthy();
  fireEvent.click(screen.getByRole("button", { name: /^Ma journée/ }));
  expect(screen.getByText("Rien pour aujourd'hui")).toBeTruthy();
  expect(recherches.mock.calls.length).toBeLessThan(NOMBRE / 4);
});
