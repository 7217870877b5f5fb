import "../../tests/fuseauParis";
import { afterEach, beforeEach, expect, test, vi } from "vitest";
import { render, screen } from "@testing-library/react";
import { ContexteApp, CONTEXTE_VIDE, type Contexte } from "../../kit/contexte";
import { viderCache } from "../../donnees/cache";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import TableauDeBord from "./TableauDeBord";
import { cleLocale } from "./disposition";

const iso = (j: number, h: number) => new Date(2026, 2, j, h).toISOString();
const evenement = (id: string, titre: string, debut: string, suite: Record<string, unknown> = {}) => ({
  id,
  titre,
  type: "autre",
  debut,
  fin: null,
  journee: false,
  couleur: null,
  repetition: null,
  ...suite,
});

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2026, 2, 25, 12));
  localStorage.clear();
  localStorage.setItem(cleLocale("e1"), JSON.stringify([{ id: "semaine", type: "semaine", taille: 6 }]));
});
afterEach(() => {
  vi.useRealTimers();
  viderCache();
});

test(
  "la semaine montre chaque occurrence des événements qui se répètent, une seule fois " + "chacune, avec la couleur de leur type",
  async () => {
    faux.courant!.etat.tables = {
      taches: [],
      evenements: [
        evenement("cours", "Cours de poterie", iso(2, 18), { repetition: { freq: "semaine" } }),
        evenement("marche", "Marché", iso(24, 7), { repetition: { freq: "jour", jusqua: "2026-03-26" } }),
        evenement("rdv", "Mme Lenoir", iso(26, 15), { type: "rdv" }),
        evenement("salon", "Salon", iso(28, 9), { journee: true, couleur: "rgb(0, 170, 119)" }),
      ],
    };
    render(
      <ContexteApp.Provider
        value={{ ...CONTEXTE_VIDE, entreprise: { id: "e1", nom: "Pelvarin", slug: "pelvarin" } as Contexte["entreprise"] }}
      >
        <TableauDeBord />
      </ContexteApp.Provider>,
    );
    await screen.findByText("6 événements");
    const jour = (nom: string) => [...document.querySelectorAll("button")].find((b) => b.firstElementChild?.textContent === nom)!;
    const lignes = (nom: string) => [...jour(nom).querySelectorAll("span + span")].map((s) => s.textContent);
    expect(lignes("Lun. 23")).toEqual(["18:00 Cours de poterie"]);
    expect(lignes("Mar. 24")).toEqual(["07:00 Marché"]);
    expect(lignes("Mer. 25")).toEqual(["07:00 Marché"]);
    expect(lignes("Jeu. 26")).toEqual(["07:00 Marché", "15:00 Mme Lenoir"]);
    expect(lignes("Ven. 27")).toEqual(["Libre"]);
    expect(lignes("Sam. 28")).toEqual(["Journée Salon"]);
    const couleurs = [...document.querySelectorAll<HTMLElement>("[style]")].map((s) => [s.textContent, s.style.borderColor]);
    expect(couleurs).toEqual(
      expect.arrayContaining([
        ["15:00 Mme Lenoir", "var(--texte)"],
        ["18:00 Cours de poterie", "var(--doux)"],
        ["Journée Salon", "rgb(0, 170, 119)"],
      ]),
    );
  },
);
