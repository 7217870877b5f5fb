import { describe, expect, test } from "vitest";
import { differee } from "../tests/differee";
import { lireToutes, type Page } from "./pages";

/** A table of `total` numbered rows served a page at a time, each answer waiting for a tick; it keeps every range asked and how many were asked at once. */
function tableDe(total: number, panne?: { depuis: number; message: string }) {
  const demandes: [number, number][] = [];
  let enCours = 0;
  let auPlus = 0;
  const page: Page = async (depuis, jusqua) => {
    demandes.push([depuis, jusqua]);
    auPlus = Math.max(auPlus, ++enCours);
    await new Promise((r) => setTimeout(r, 1));
    enCours--;
    if (panne?.depuis === depuis) return { data: null, error: { message: panne.message } };
    const fin = Math.min(jusqua, total - 1);
    return { data: Array.from({ length: Math.max(0, fin - depuis + 1) }, (_, i) => depuis + i), error: null };
  };
  return { page, demandes, auPlus: () => auPlus };
}

describe("lireToutes", () => {
  test.each([
    ["une table plus courte qu'une page", 40, Infinity, [[0, 99]]],
    [
      "une table d'une page et demie",
      150,
      Infinity,
      [
        [0, 99],
        [100, 199],
        [200, 299],
      ],
    ],
    [
      "une table d'un nombre rond de pages",
      300,
      Infinity,
      [
        [0, 99],
        [100, 199],
        [200, 299],
        [300, 399],
        [400, 499],
        [500, 599],
        [600, 699],
      ],
    ],
    [
      "une lecture bornée qui s'arrête au milieu d'une page",
      1000,
      250,
      [
        [0, 99],
        [100, 199],
        [200, 249],
      ],
    ],
  ])("%s : toutes ses lignes dans l'ordre, et ces pages demandées", async (_nom, total, maximum, attendues) => {
    const t = tableDe(total);
    const lignes = await lireToutes<number>(t.page, 100, maximum);
    expect(lignes).toEqual(Array.from({ length: Math.min(total, maximum) }, (_, i) => i));
    expect(t.demandes).toEqual(attendues);
  });

  test.each([
    [0, 1],
    [999, 1],
    [1000, 3],
    [2500, 3],
  ])("en pages de 1 000 lignes, %s lignes en %s requêtes", async (total, requetes) => {
    const t = tableDe(total);
    expect(await lireToutes<number>(t.page)).toHaveLength(total);
    expect(t.demandes).toHaveLength(requetes);
    expect(t.demandes[0]).toEqual([0, 999]);
  });

  test("une longue table vient quatre pages à la fois après les premières, en sept allers-retours au lieu de vingt et un", async () => {
    const t = tableDe(2050);
    const lignes = await lireToutes<number>(t.page, 100);
    expect(lignes).toEqual(Array.from({ length: 2050 }, (_, i) => i));
    expect(t.auPlus()).toBe(4);
    expect(t.demandes.map(([d]) => d)).toEqual(Array.from({ length: 23 }, (_, i) => i * 100));
  });

  test("la première page est demandée seule : une table courte ne coûte qu'une requête", async () => {
    const premiere = differee<{ data: unknown[]; error: null }>();
    const demandes: number[] = [];
    const lecture = lireToutes<number>((depuis) => {
      demandes.push(depuis);
      return depuis === 0 ? premiere.promesse : Promise.resolve({ data: [], error: null });
    }, 100);
    await new Promise((r) => setTimeout(r, 5));
    expect(demandes).toEqual([0]);
    premiere.resoudre({ data: Array.from({ length: 100 }, (_, i) => i), error: null });
    expect(await lecture).toHaveLength(100);
    expect(demandes).toEqual([0, 100, 200]);
  });

  test.each([
    ["une page du milieu qui échoue fait échouer la lecture", 1000, 400, /Délai dépassé/],
    ["la première page qui échoue fait échouer la lecture", 1000, 0, /Délai dépassé/],
    ["une page demandée après la fin qui échoue ne compte pas", 150, 300, null],
  ])("%s", async (_nom, total, depuis, erreur) => {
    const t = tableDe(total, { depuis, message: "Délai dépassé" });
    const lecture = lireToutes<number>(t.page, 100);
    if (erreur) await expect(lecture).rejects.toThrow(erreur);
    else expect(await lecture).toHaveLength(total);
  });
});
