import { afterEach, describe, expect, test } from "vitest";
import { libelleJour } from "../../kit";
import {
  CLE_RAPPELS_VUS,
  lireVus,
  noterVu,
  rappelsEvenements,
  resumeDocuments,
  resumeFactures,
  resumeStock,
  resumeTaches,
} from "./rappels";

const maintenant = new Date(2026, 11, 15, 9, 0);
const dans = (minutes: number) => new Date(maintenant.getTime() + minutes * 60_000).toISOString();

afterEach(() => localStorage.clear());

describe("event reminders", () => {
  test.each([
    ["a meeting in 45 minutes", { type: "reunion", debut: dans(45), assigne: null }, []],
    ["a meeting in 20 minutes", { type: "reunion", debut: dans(20), assigne: null }, ["Atelier · Bientôt"]],
    ["a post in 45 minutes", { type: "post", debut: dans(45), assigne: null }, ["Atelier · Post à publier"]],
    ["a post in 61 minutes", { type: "post", debut: dans(61), assigne: null }, []],
    ["my meeting in 30 minutes", { type: "rdv", debut: dans(30), assigne: "u1" }, ["Atelier · Bientôt"]],
    ["someone else's meeting", { type: "rdv", debut: dans(10), assigne: "u2" }, []],
  ])("%s", (_cas, evt, titres) => {
    const rappels = rappelsEvenements([{ id: "e1", titre: "Point", ...evt }], "u1", "Atelier", maintenant.getTime(), {});
    expect(rappels.map((r) => r.titre)).toEqual(titres);
  });

  test("the key holds the start as stored; a shown event is not shown again", () => {
    const evt = { id: "e1", titre: "Point", type: null, debut: dans(10), assigne: null };
    const [rappel] = rappelsEvenements([evt], "u1", "Atelier", maintenant.getTime(), {});
    expect(rappel.cle).toBe(`evt:e1:${evt.debut}`);
    expect(rappel.corps).toMatch(/^Point à \d{2}:\d{2}$/);
    expect(rappelsEvenements([evt], "u1", "Atelier", maintenant.getTime(), { [rappel.cle]: 1 })).toEqual([]);
  });
});

describe("the record of shown reminders", () => {
  test.each([
    ["invalid JSON", "{pas du json"],
    ["a list", "[1,2]"],
    ["nothing", null],
  ])("%s reads as empty", (_cas, brut) => {
    if (brut !== null) localStorage.setItem(CLE_RAPPELS_VUS, brut);
    expect(lireVus()).toEqual({});
  });

  test("each write drops keys older than three days", () => {
    const t = maintenant.getTime();
    localStorage.setItem(CLE_RAPPELS_VUS, JSON.stringify({ vieux: t - 259_200_001, recent: t - 1000 }));
    noterVu("notif:n1", t);
    expect(lireVus()).toEqual({ recent: t - 1000, "notif:n1": t });
  });
});

describe("morning summary", () => {
  test.each([
    [[{ titre: "A" }], 1, 0, { fin: "1 tâche pour aujourd'hui", corps: "A" }],
    [[{ titre: "A" }, { titre: "B" }, { titre: "C" }], 4, 3, { fin: "4 tâches pour aujourd'hui", corps: "dont 3 en retard · A, B, C" }],
    [[{ titre: "A" }, { titre: "B" }, { titre: "C" }], 1_204, 0, { fin: "1\u202f204 tâches pour aujourd'hui", corps: "A, B, C" }],
    [[], 0, 0, null],
  ])("tasks %#", (premieres, total, retard, attendu) => {
    expect(resumeTaches(premieres, total, retard)).toEqual(attendu);
  });

  test("low stock, documents and late invoices", () => {
    expect(
      resumeStock([
        { nom: "Vase", stock: 2, seuil_alerte: "3" },
        { nom: "Pot", stock: 9, seuil_alerte: 3 },
        { nom: "Ruban", stock: "0", seuil_alerte: 0 },
      ]),
    ).toEqual({ fin: "stock bas", corps: "Vase (2), Ruban (0) : pense à recommander." });
    expect(resumeStock([{ nom: "Pot", stock: 9, seuil_alerte: 3 }])).toBeNull();
    expect(resumeDocuments([{ nom: "Kbis", expire_le: "2026-12-20" }])?.corps).toMatch(/^Kbis \(20 déc\.?\)$/);
    expect(
      resumeFactures(
        [
          { numero: "F-1", client_nom: "Roux" },
          { numero: "F-2", client_nom: null },
        ],
        2,
      ),
    ).toEqual({
      fin: "2 factures en retard",
      corps: "F-1 Roux, F-2 : pense à relancer.",
    });
    expect(resumeFactures([], 0)).toBeNull();
  });
});

describe("day labels", () => {
  test.each([
    [new Date(2026, 11, 15, 0, 5), "Aujourd'hui"],
    [new Date(2026, 11, 14, 23, 59), "Hier"],
    [new Date(2026, 11, 12, 10), "samedi 12 décembre"],
    [new Date(2025, 11, 12, 10), "vendredi 12 décembre 2025"],
  ])("%s", (date, libelle) => {
    expect(libelleJour(date, maintenant)).toBe(libelle);
  });
});
