import { afterEach, describe, expect, test, vi } from "vitest";
import { ecrireObjet, ecrireStockage, lireObjet, lireStockage } from "./stockageLocal";

afterEach(() => vi.restoreAllMocks());

function refuser() {
  vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
    throw new DOMException("refusé", "SecurityError");
  });
  vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
    throw new DOMException("plein", "QuotaExceededError");
  });
}

describe("stockage local gardé", () => {
  test("un texte écrit se relit ; une clé absente se lit null", () => {
    ecrireStockage("essai-texte", "bonjour");
    expect(lireStockage("essai-texte")).toBe("bonjour");
    expect(lireStockage("essai-absente", "repli")).toBeNull();
  });

  test("un stockage refusé ne lève jamais : la lecture rend le repli, l'écriture est oubliée", () => {
    refuser();
    expect(lireStockage("x")).toBeNull();
    expect(lireStockage("x", "1")).toBe("1");
    expect(() => ecrireStockage("x", "y")).not.toThrow();
    expect(lireObjet("x")).toEqual({});
    expect(() => ecrireObjet("x", { a: 1 })).not.toThrow();
  });

  test.each([
    ["un objet", '{"a":1,"b":2}', { a: 1, b: 2 }],
    ["un tableau", "[1,2]", {}],
    ["null", "null", {}],
    ["un nombre", "3", {}],
    ["du texte abîmé", "{a:", {}],
  ])("lireObjet sur %s", (_nom, brut, attendu) => {
    localStorage.setItem("essai-objet", brut);
    expect(lireObjet("essai-objet")).toEqual(attendu);
  });

  test("ecrireObjet puis lireObjet rend une copie de l'objet", () => {
    const objet = { k: 5 };
    ecrireObjet("essai-aller-retour", objet);
    const relu = lireObjet<number>("essai-aller-retour");
    expect(relu).toEqual(objet);
    expect(relu).not.toBe(objet);
  });
});
