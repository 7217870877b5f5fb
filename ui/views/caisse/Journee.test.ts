import { describe, expect, it } from "vitest";
import type { VenteCaisse } from "./calculs";
import { chiffresJour } from "./Journee";

const t = (id: string, brut: number, mode: string, extra: Partial<VenteCaisse["details"]> = {}): VenteCaisse => ({
  id,
  date: "2026-12-15T10:00:00Z",
  brut,
  tva: 0,
  details: { mode, ...extra },
});

describe("day figures", () => {
  it("a sale of 20 cancelled the same day leaves nothing cashed and no valid ticket", () => {
    const c = chiffresJour([t("a", -20, "especes", { annule: "v" }), t("v", 20, "especes")]);
    expect([c.encaisse, c.valides.length, c.nbAnnules, c.panier, c.especes]).toEqual([0, 0, 1, null, 0]);
    expect(c.parMode).toEqual([{ id: "especes", nom: "Espèces", n: 1, montant: 0 }]);
  });

  it("splits by mode in the register order and sums VAT per rate, highest first", () => {
    const c = chiffresJour([
      t("1", 12, "carte", { tva_detail: [{ taux: 20, ht: 10, tva: 2, ttc: 12 }] }),
      t("2", 10.55, "especes", { tva_detail: [{ taux: 5.5, ht: 10, tva: 0.55, ttc: 10.55 }] }),
      t("3", 6, "autre", { tva_detail: [{ taux: 20, ht: 5, tva: 1, ttc: 6 }] }),
    ]);
    expect(c.parMode.map((m) => [m.id, m.n, m.montant])).toEqual([
      ["especes", 1, 10.55],
      ["carte", 1, 12],
      ["autre", 1, 6],
    ]);
    expect(c.tva).toEqual([
      [20, { ttc: 18, tva: 3 }],
      [5.5, { ttc: 10.55, tva: 0.55 }],
    ]);
    expect(c.panier).toBe(9.52);
  });

  it("counts a ticket without payment mode, or with one the register does not know, under « Autre »", () => {
    const c = chiffresJour([t("1", 15, undefined as unknown as string), t("2", 5, "crypto"), t("3", 50, "especes")]);
    expect(c.parMode.map((m) => [m.id, m.n, m.montant])).toEqual([
      ["especes", 1, 50],
      ["autre", 2, 20],
    ]);
    expect(c.parMode.reduce((s, m) => s + m.montant, 0)).toBe(c.encaisse);
  });

  it("counts the VAT of a ticket without detail at the rate its own amounts make", () => {
    const c = chiffresJour([
      { id: "s", date: "2026-12-14T10:15:00Z", brut: 15, tva: 2.5, details: {} },
      t("1", 12, "carte", { tva_detail: [{ taux: 20, ht: 10, tva: 2, ttc: 12 }] }),
    ]);
    expect(c.tva).toEqual([[20, { ttc: 27, tva: 4.5 }]]);
  });
});
