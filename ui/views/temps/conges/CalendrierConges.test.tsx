import "../../../tests/fuseauParis";
import { afterEach, describe, expect, test, vi } from "vitest";
import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { ContexteApp, CONTEXTE_VIDE, type Intention } from "../../../kit/contexte";
import { Toasts } from "../../../kit/toast";
import { donneesTempsFactices } from "../../../tests/tempsFactice";

vi.mock("../../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../../tests/baseFactice");
  return { base: creerBaseFactice().base };
});

import { barresDuMois } from "./barres";
import { decalerMois } from "./CalendrierConges";
import { CongesEquipe } from "./CongesEquipe";
import type { Absence } from "../../../donnees/lignes";

const CAMILLE = "camille";
const NORA = "nora";
const PERSONNES = [
  { id: CAMILLE, nom: "Camille Rivière", couleur: null },
  { id: NORA, nom: "Nora Belkacem", couleur: null },
];
const absence = (id: string, type: string, debut: string, fin: string, statut = "acceptee", user_id = NORA): Absence => ({
  id,
  user_id,
  type,
  debut,
  fin,
  statut,
  jours: 1,
  created_at: "2027-04-01T10:00:00Z",
});

const ABSENCES = [
  absence("a1", "cp", "2027-04-26", "2027-05-07"),
  absence("a2", "rtt", "2027-05-05", "2027-05-05", "en_attente"),
  absence("a3", "maladie", "2027-05-20", "2027-06-02"),
  absence("a4", "formation", "2027-05-12", "2027-05-12", "refusee"),
  absence("a5", "autre", "2027-05-14", "2027-05-14", "annulee"),
  absence("a6", "cp", "2027-05-24", "2027-05-28", "acceptee", CAMILLE),
  absence("a7", "familial", "2027-05-06", "2027-05-10"),
];

describe("the month's bars", () => {
  test("cut each accepted or pending absence to the month and stack the overlapping ones", () => {
    expect(barresDuMois(ABSENCES, NORA, "2027-05").map((b) => [b.absence.id, b.debut, b.fin, b.ligne])).toEqual([
      ["a1", 1, 7, 0],
      ["a2", 5, 5, 1],
      ["a7", 6, 10, 1],
      ["a3", 20, 31, 0],
    ]);
    expect(barresDuMois(ABSENCES, NORA, "2027-06").map((b) => [b.absence.id, b.debut, b.fin])).toEqual([["a3", 1, 2]]);
    expect(barresDuMois(ABSENCES, NORA, "2027-07")).toEqual([]);
  });

  test.each([
    ["2027-05", 1, "2027-06"],
    ["2027-12", 1, "2028-01"],
    ["2027-01", -1, "2026-12"],
    ["2027-05", -17, "2025-12"],
  ])("%s shifted by %i is %s", (mois, n, attendu) => {
    expect(decalerMois(mois, n)).toBe(attendu);
  });
});

function afficher(intention: Intention | null = null) {
  const d = donneesTempsFactices(CAMILLE, true, new Date(2027, 4, 12, 10), { personnes: PERSONNES, absences: ABSENCES });
  render(
    <ContexteApp.Provider value={{ ...CONTEXTE_VIDE, admin: true, entreprise: { id: "e1", nom: "Pelvarin", slug: "pelvarin" }, intention }}>
      <Toasts />
      <CongesEquipe d={d} />
    </ContexteApp.Provider>,
  );
}

afterEach(cleanup);

describe("the team's calendar", () => {
  test("shows the month with its days, holidays and today, and one bar per absence that opens it", () => {
    afficher();
    const carte = screen.getByText("Calendrier de l'équipe").closest("section") as HTMLElement;
    expect(within(carte).getByText("Mai 2027")).toBeTruthy();
    const feries = [...carte.querySelectorAll('[title="Jour férié"]')].map((e) => e.textContent);
    expect(feries).toEqual(["S1", "J6", "S8", "L17"]);
    const barres = within(carte)
      .getAllByRole("button")
      .filter((b) => b.title);
    expect(barres.map((b) => [b.textContent, b.title])).toEqual([
      ["CP", "Congés payés · 24 mai → 28 mai"],
      ["CP", "Congés payés · 26 avr. → 7 mai"],
      ["RTT · à valider", "RTT · 5 mai → 5 mai · à valider"],
      ["Familial", "Événement familial · 6 mai → 10 mai"],
      ["Maladie", "Arrêt maladie · 20 mai → 2 juin"],
    ]);
    fireEvent.click(within(carte).getByRole("button", { name: "Maladie" }));
    expect(within(screen.getByRole("dialog")).getByText("Arrêt maladie · Nora Belkacem")).toBeTruthy();
  });

  test("moves by month with its arrows", () => {
    afficher();
    const carte = screen.getByText("Calendrier de l'équipe").closest("section") as HTMLElement;
    fireEvent.click(within(carte).getByRole("button", { name: "Mois suivant" }));
    expect(within(carte).getByText("Juin 2027")).toBeTruthy();
    expect(
      within(carte)
        .getAllByRole("button")
        .filter((b) => b.title)
        .map((b) => b.textContent),
    ).toEqual(["Maladie"]);
  });

  test("the intention opens the absence form", () => {
    afficher({ quoi: "absence", donnees: null, n: Date.now() + 1 });
    expect(within(screen.getByRole("dialog")).getByRole("heading", { name: "Poser une absence" })).toBeTruthy();
  });
});

describe("the paid-leave balances", () => {
  test("say how leave is earned over the current period, from its first to its last day", () => {
    afficher();
    const carte = screen.getByText("Soldes de congés payés").closest("section") as HTMLElement;
    expect(within(carte).getByText(/^2,5 jours ouvrables/).textContent).toBe(
      "2,5 jours ouvrables par mois travaillé (30 par an), période du 1 juin 2026 au 31 mai 2027. " +
        "Arrêt maladie : 2 jours par mois (24 au plus) depuis la loi du 22 avril 2024 ; accident du travail : 2,5 jours. " +
        "Estimation : ton comptable fait foi. Clique une personne pour régler son contrat.",
    );
  });
});
