import { describe, expect, test, vi } from "vitest";
import { memeValeur } from "./memeValeur";

const ligne = (id: number, nom = `Tâche ${id}`) => ({
  id: `t${id}`,
  nom,
  etiquettes: ["vente", "stock"],
  details: { ordre: id, fait: false, note: null },
});

describe("memeValeur", () => {
  test.each([
    ["deux listes des mêmes lignes", [ligne(1), ligne(2)], [ligne(1), ligne(2)], true],
    ["les mêmes clés dans un autre ordre", { a: 1, b: [2, null] }, { b: [2, null], a: 1 }, true],
    ["deux listes vides", [], [], true],
    ["une ligne de plus", [ligne(1)], [ligne(1), ligne(2)], false],
    ["un texte changé au fond d'une ligne", [ligne(1), ligne(2)], [ligne(1), ligne(2, "Inventaire")], false],
    ["un nombre devenu texte", { n: 1 }, { n: "1" }, false],
    ["une clé en moins", { a: 1, b: 2 }, { a: 1 }, false],
    ["une clé remplacée par une autre", { a: 1, b: undefined }, { a: 1, c: undefined }, false],
    ["une liste contre un objet", [1], { 0: 1 }, false],
    ["null contre un objet vide", null, {}, false],
    ["deux jours distincts", new Date("2026-01-01"), new Date("2026-01-02"), false],
    ["deux tables distinctes", new Map([["a", 1]]), new Map([["a", 2]]), false],
  ])("%s : %s", (_nom, a, b, attendu) => {
    expect(memeValeur(a, b)).toBe(attendu);
    expect(memeValeur(b, a)).toBe(attendu);
  });

  test("une longue réponse est comparée sans être sérialisée", () => {
    const avant = Array.from({ length: 20_000 }, (_, i) => ligne(i));
    const apres = Array.from({ length: 20_000 }, (_, i) => ligne(i));
    const serialiser = vi.spyOn(JSON, "stringify");
    try {
      expect(memeValeur(avant, apres)).toBe(true);
      expect(memeValeur([], apres)).toBe(false);
      expect(serialiser).not.toHaveBeenCalled();
    } finally {
      serialiser.mockRestore();
    }
  });
});
