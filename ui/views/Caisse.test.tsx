// The register's day view kept open across midnight: it moves on to the new day, unless the user
// chose another day.
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { CONTEXTE_VIDE, ContexteApp } from "../kit";
import PageCaisse from "./Caisse";

const joursLus: string[] = [];
vi.mock("../donnees", async (original) => ({
  ...(await original<typeof import("../donnees")>()),
  useLignes: (_table: string, _e: string, options: { cle?: string }) => {
    joursLus.push(String(options.cle));
    return { lignes: [], charge: true };
  },
}));
vi.mock("./caisse/donnees", async (original) => ({
  ...(await original<typeof import("./caisse/donnees")>()),
  useCaisse: () => ({
    depuisZ: [],
    derniereZ: null,
    clotures: [],
    chargeZ: true,
    chargeT: true,
    rechargerEnCours: async () => {},
    compteur: null,
    stripe: false,
  }),
}));

const contexte = { ...CONTEXTE_VIDE, entreprise: { id: "f", nom: "Pelvarin", slug: "pelvarin", tva_applicable: true } };
const afficher = () =>
  render(
    <ContexteApp.Provider value={contexte}>
      <PageCaisse ouvrir="jour" />
    </ContexteApp.Provider>,
  );
const titre = () => screen.getByRole("heading", { level: 1 }).textContent;
const champJour = () => screen.getByLabelText("Jour") as HTMLInputElement;

describe("day view across midnight", () => {
  beforeEach(() => {
    joursLus.length = 0;
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 11, 16, 23, 59, 58));
  });
  afterEach(() => vi.useRealTimers());

  test("today's view reads the new day once midnight is past, still titled « Aujourd'hui »", () => {
    afficher();
    expect([titre(), champJour().value, joursLus.at(-1)]).toEqual(["Aujourd'hui", "2026-12-16", "2026-12-16"]);
    act(() => vi.advanceTimersByTime(4000));
    expect([titre(), champJour().value, champJour().max, joursLus.at(-1)]).toEqual([
      "Aujourd'hui",
      "2026-12-17",
      "2026-12-17",
      "2026-12-17",
    ]);
  });

  test("a day chosen before midnight stays chosen after it", () => {
    afficher();
    fireEvent.change(champJour(), { target: { value: "2026-12-14" } });
    act(() => vi.advanceTimersByTime(4000));
    expect([titre(), champJour().value, joursLus.at(-1)]).toEqual(["lundi 14 décembre", "2026-12-14", "2026-12-14"]);
  });
});
