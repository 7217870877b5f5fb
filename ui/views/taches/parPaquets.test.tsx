// Thousands of tasks on the board and in the list: only the first slice is drawn, each scroll that
// brings its end near the screen draws the next one, counts stay those of every task, and a card
// dropped below the last drawn one lands right after it.
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { Tache } from "../../donnees/lignes";
import { CONTEXTE_VIDE, ContexteApp, PAQUET } from "../../kit";
import { installerObservateurFactice, montrerObserves } from "../../tests/observateurFactice";
import type { Atelier } from "./ecritures";
import { Kanban } from "./Kanban";
import { ListeTaches, type ProprietesVue } from "./ListeTaches";
import { COLONNES_DEFAUT } from "./regles";

const { deplacerTache } = vi.hoisted(() => ({ deplacerTache: vi.fn(async () => true) }));
vi.mock("./ecritures", async (original) => ({ ...(await original<typeof import("./ecritures")>()), deplacerTache }));

const NOMBRE = 5_000;
const taches: Tache[] = Array.from(
  { length: NOMBRE },
  (_, i) =>
    ({
      id: `t${i}`,
      entreprise_id: "e",
      titre: `Tâche ${i}`,
      note: "",
      statut: "a_faire",
      priorite: "normale",
      echeance: null,
      assigne: null,
      tableau_id: null,
      colonne: null,
      ordre: i,
      etiquettes: [],
      checklist: [],
      repetition: null,
      bloquee_par: null,
      fait_le: null,
      created_at: "2026-12-01T10:00:00Z",
    }) as Tache,
);
const atelier: Atelier = {
  entrepriseId: "e",
  taches,
  tableaux: [],
  setTaches: () => {},
  setTableaux: () => {},
  recharger: () => {},
  rechargerTableaux: () => {},
};
const vue: ProprietesVue = {
  atelier,
  visibles: taches,
  multi: false,
  moi: "u",
  labelDe: () => "Général",
  tousLesTableaux: false,
  ouvrir: () => {},
  commentaires: [{ id: "c", entreprise_id: "e", tache_id: `t${PAQUET + 3}`, auteur: "u", texte: "vu", created_at: "2026-12-01T10:00:00Z" }],
};
const FILTRES = { filtre: "toutes", personne: "", etiquette: "", recherche: "" };
const dessiner = (element: React.ReactElement) => render(<ContexteApp.Provider value={CONTEXTE_VIDE}>{element}</ContexteApp.Provider>);
const titres = (zone: HTMLElement) =>
  within(zone)
    .queryAllByText(/^Tâche \d+$/)
    .map((e) => e.textContent);
const suite = (debut: number, n: number) => Array.from({ length: n }, (_, i) => `Tâche ${debut + i}`);

const VUES = [
  ["a board column", () => dessiner(<Kanban {...vue} colonnes={COLONNES_DEFAUT} />), () => screen.getByRole("region", { name: "À faire" })],
  [
    "the list",
    () => dessiner(<ListeTaches {...vue} tri="manuel" croissant choisirTri={() => {}} filtres={FILTRES} charge aucuneTache={false} />),
    () => screen.getByRole("table"),
  ],
] as const;

describe("with a view of the screen's edge", () => {
  let retirer = () => {};
  beforeEach(() => {
    retirer = installerObservateurFactice();
  });
  afterEach(() => retirer());

  test.each(VUES)("%s of 5,000 tasks draws a slice, and each scroll near its end the next one", (_, ouvrir, zone) => {
    ouvrir();
    expect(titres(zone())).toEqual(suite(0, PAQUET));
    act(() => montrerObserves());
    expect(titres(zone())).toEqual(suite(0, 2 * PAQUET));
    act(() => montrerObserves());
    expect(titres(zone())).toHaveLength(3 * PAQUET);
  });

  test("the counts are those of every task, not of the drawn ones, and a card drawn later shows its comments", () => {
    const { unmount } = dessiner(<Kanban {...vue} colonnes={COLONNES_DEFAUT} />);
    const colonne = screen.getByRole("region", { name: "À faire" });
    expect(within(colonne).getByText(String(NOMBRE))).toBeTruthy();
    act(() => montrerObserves());
    expect(within(colonne).getByText("Tâche 53").closest("[data-tache]")?.textContent).toContain("💬 1");
    unmount();
    dessiner(<ListeTaches {...vue} tri="manuel" croissant choisirTri={() => {}} filtres={FILTRES} charge aucuneTache={false} />);
    expect(screen.getByText(`${NOMBRE} tâches`)).toBeTruthy();
  });

  test("a card dropped below the last drawn card of a column goes right after it", () => {
    dessiner(<Kanban {...vue} colonnes={COLONNES_DEFAUT} />);
    const colonne = screen.getByRole("region", { name: "À faire" });
    const zoneCartes = colonne.querySelector("[data-tache]")!.parentElement!.parentElement!;
    const transfert = { types: ["text/x-tache"], getData: () => "t4999", setData: () => {} };
    fireEvent.dragOver(zoneCartes, { dataTransfer: transfert, clientY: 10_000 });
    fireEvent.drop(zoneCartes, { dataTransfer: transfert, clientY: 10_000 });
    expect(deplacerTache).toHaveBeenCalledWith(atelier, taches[4999], "a_faire", PAQUET, taches);
  });
});

test("where the web view cannot watch the screen's edge, every task is drawn", () => {
  const quelques = taches.slice(0, 2 * PAQUET + 7);
  dessiner(
    <ListeTaches {...vue} visibles={quelques} tri="manuel" croissant choisirTri={() => {}} filtres={FILTRES} charge aucuneTache={false} />,
  );
  expect(titres(screen.getByRole("table"))).toEqual(suite(0, quelques.length));
});
