import "../tests/fuseauParis";
import { describe, expect, test, vi } from "vitest";
import { couleurRvb, datePdf, montantPdf } from "./formats";

describe("formats des PDF", () => {
  test.each([
    [1234.5, "1 234,50 €"],
    [0, "0,00 €"],
    [-15, "-15,00 €"],
    ["12.5", "12,50 €"],
    ["abc", "0,00 €"],
    [null, "0,00 €"],
    [1_000_000, "1 000 000,00 €"],
  ])("montantPdf(%s)", (x, texte) => {
    expect(montantPdf(x)).toBe(texte);
  });

  test.each([
    ["2026-03-14", "14/03/2026"],
    ["2026-03-29", "29/03/2026"],
    ["", ""],
    [null, ""],
  ])("datePdf(%s)", (j, t) => {
    expect(datePdf(j)).toBe(t);
  });

  test("couleurRvb", () => {
    expect(couleurRvb("#E2263B")).toEqual([226, 38, 59]);
    expect(couleurRvb("#38b6ff")).toEqual([56, 182, 255]);
  });
});

describe("chargement de la bibliothèque", () => {
  test("avant d'être chargée elle refuse, puis la même promesse sert à tous", async () => {
    vi.resetModules();
    const module = await import("./bibliotheque");
    expect(() => module.bibliothequePdf()).toThrow("Le PDF finit de se préparer, réessaie dans une seconde.");
    const a = module.chargerPdf();
    expect(module.chargerPdf()).toBe(a);
    const b = await a;
    expect(module.bibliothequePdf()).toBe(b);
    expect(typeof b.tableau).toBe("function");
  });

  test("un échec de chargement est transmis puis oublié", async () => {
    vi.resetModules();
    vi.doMock("jspdf-autotable", () => {
      throw new Error("réseau coupé");
    });
    const module = await import("./bibliotheque");
    const premiere = module.chargerPdf();
    await expect(premiere).rejects.toThrow();
    vi.doUnmock("jspdf-autotable");
    expect(module.chargerPdf()).not.toBe(premiere);
  });
});
