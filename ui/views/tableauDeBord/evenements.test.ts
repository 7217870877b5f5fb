import "../../tests/fuseauParis";
import { describe, expect, test } from "vitest";
import { repeterEvenements, type Evenement } from "./evenements";

// Local (Paris) times, as the planning writes them.
const local = (a: number, m: number, j: number, h = 0, min = 0) => new Date(a, m - 1, j, h, min);
const iso = (a: number, m: number, j: number, h = 0, min = 0) => local(a, m, j, h, min).toISOString();
const ev = (debut: string, repetition: Evenement["repetition"], fin: string | null = null): Evenement => ({
  id: "e",
  debut,
  fin,
  repetition,
});

// The week of Monday 23 March 2026; the clocks go forward on Sunday 29.
const LUNDI = local(2026, 3, 23);
const LUNDI_SUIVANT = local(2026, 3, 30);

describe("repeterEvenements", () => {
  test.each([
    [
      "chaque semaine, à la même heure",
      ev(iso(2026, 3, 2, 10), { freq: "semaine" }),
      LUNDI,
      LUNDI_SUIVANT,
      [["e:3", iso(2026, 3, 23, 10)]],
    ],
    [
      "chaque jour, l'heure gardée au passage à l'heure d'été",
      ev(iso(2026, 3, 27, 9), { freq: "jour" }),
      LUNDI,
      LUNDI_SUIVANT,
      [
        ["e:0", iso(2026, 3, 27, 9)],
        ["e:1", iso(2026, 3, 28, 9)],
        ["e:2", iso(2026, 3, 29, 9)],
      ],
    ],
    [
      "chaque mois le 31 : un mois plus court déborde sur le mois suivant",
      ev(iso(2026, 1, 31, 10), { freq: "mois" }),
      local(2026, 3, 2),
      local(2026, 3, 9),
      [["e:1", iso(2026, 3, 3, 10)]],
    ],
    [
      "chaque mois le 31 : après le débordement, la série garde le nouveau jour",
      ev(iso(2026, 1, 31, 10), { freq: "mois" }),
      local(2026, 4, 1),
      local(2026, 4, 8),
      [["e:2", iso(2026, 4, 3, 10)]],
    ],
    [
      "chaque mois le 29 : le 29 février d'une année bissextile",
      ev(iso(2024, 1, 29, 8), { freq: "mois" }),
      local(2024, 2, 26),
      local(2024, 3, 4),
      [["e:1", iso(2024, 2, 29, 8)]],
    ],
    [
      "chaque mois le 29 : le 1er mars d'une année qui ne l'est pas",
      ev(iso(2025, 1, 29, 8), { freq: "mois" }),
      local(2025, 2, 24),
      local(2025, 3, 3),
      [["e:1", iso(2025, 3, 1, 8)]],
    ],
    [
      "une fréquence inconnue (un 29 février « chaque année ») avance d'un mois",
      ev(iso(2024, 2, 29, 8), { freq: "annee" }),
      local(2024, 3, 25),
      local(2024, 4, 1),
      [["e:1", iso(2024, 3, 29, 8)]],
    ],
    [
      "jusqu'au jour même : la dernière occurrence ce jour-là est gardée",
      ev(iso(2026, 3, 2, 22), { freq: "semaine", jusqua: "2026-03-23" }),
      LUNDI,
      LUNDI_SUIVANT,
      [["e:3", iso(2026, 3, 23, 22)]],
    ],
    [
      "jusqu'à la veille : plus rien cette semaine",
      ev(iso(2026, 3, 2, 10), { freq: "semaine", jusqua: "2026-03-22" }),
      LUNDI,
      LUNDI_SUIVANT,
      [],
    ],
    ["une série commencée il y a 500 jours ne donne rien", ev(iso(2024, 11, 8, 7), { freq: "jour" }), LUNDI, LUNDI_SUIVANT, []],
    [
      "une série quotidienne s'arrête à son 400e pas",
      ev(iso(2025, 2, 20, 7), { freq: "jour" }),
      LUNDI,
      LUNDI_SUIVANT,
      [
        ["e:396", iso(2026, 3, 23, 7)],
        ["e:397", iso(2026, 3, 24, 7)],
        ["e:398", iso(2026, 3, 25, 7)],
        ["e:399", iso(2026, 3, 26, 7)],
      ],
    ],
    ["une série qui commence après la fenêtre", ev(iso(2026, 3, 30, 9), { freq: "jour" }), LUNDI, LUNDI_SUIVANT, []],
    ["sans fréquence, rien ne se répète", ev(iso(2026, 3, 24, 9), { freq: null }), LUNDI, LUNDI_SUIVANT, []],
  ])("%s", (_, evenement, debut, fin, attendu) => {
    expect(repeterEvenements([evenement], debut, fin).map((o) => [o.id, o.debut])).toEqual(attendu);
  });

  test("chaque occurrence garde la durée de l'événement ; sans fin, elle n'en a pas", () => {
    const avecFin = ev(iso(2026, 3, 2, 10), { freq: "semaine" }, iso(2026, 3, 2, 11, 30));
    expect(repeterEvenements([avecFin], LUNDI, LUNDI_SUIVANT).map((o) => o.fin)).toEqual([iso(2026, 3, 23, 11, 30)]);
    expect(repeterEvenements([ev(iso(2026, 3, 2, 10), { freq: "semaine" })], LUNDI, LUNDI_SUIVANT).map((o) => o.fin)).toEqual([null]);
  });
});
