import { describe, expect, it } from "vitest";
import type { Tache } from "../../donnees/lignes";
import { ajouterEtiquette, intervalleSaisi, patchRepetition, suggestionsEtiquettes } from "./tiroir";

const tache = (reste: Partial<Tache> = {}): Tache => ({ id: "t", titre: "T", statut: "a_faire", ordre: 1, ...reste });

describe("the drawer's typed values", () => {
  it.each([
    ["400", 365],
    ["", 1],
    ["0", 1],
    ["12", 12],
    ["3a", 3],
  ])("interval %j is stored as %j", (texte, n) => {
    expect(intervalleSaisi(texte)).toBe(n);
  });

  it("choosing a repetition on a task without due date also sets it to today", () => {
    expect(patchRepetition(tache(), { freq: "jour" }, "2026-12-16")).toEqual({
      repetition: { freq: "jour", intervalle: 1, jusqua: null, passee: false },
      echeance: "2026-12-16",
    });
  });

  it("a change keeps the rest of the rule, sets passee false, and Jamais writes null", () => {
    const t = tache({ echeance: "2026-12-20", repetition: { freq: "mois", intervalle: 2, jusqua: "2027-06-30", passee: false } });
    expect(patchRepetition(t, { intervalle: 365 }, "2026-12-16")).toEqual({
      repetition: { freq: "mois", intervalle: 365, jusqua: "2027-06-30", passee: false },
    });
    expect(patchRepetition(t, null, "2026-12-16")).toEqual({ repetition: null });
  });

  it.each([
    [["urgent"], "Urgent", null],
    [["urgent"], "compta,", ["urgent", "compta"]],
    [[], "  salon  ", ["salon"]],
    [[], " , ", null],
  ])("labels %j + %j give %j", (avant, texte, apres) => {
    expect(ajouterEtiquette(avant, texte)).toEqual(apres);
  });

  it("suggests at most ten labels of the firm not on the task, filtered by the typed text", () => {
    const firme = ["compta", "Comptoir", "salon", ...Array.from({ length: 12 }, (_, i) => `lot ${i}`)];
    expect(suggestionsEtiquettes(firme, ["compta"], "COMP")).toEqual(["Comptoir"]);
    expect(suggestionsEtiquettes(firme, [], "")).toHaveLength(10);
  });
});
