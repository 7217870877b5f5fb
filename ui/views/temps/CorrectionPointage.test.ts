import "../../tests/fuseauParis";
import { describe, expect, it } from "vitest";
import { correctionValide, instantLocal, jourDeCorrection } from "./CorrectionPointage";

describe("a clock correction", () => {
  it.each([
    ["a reason of two characters", " ok ", "17:30", false, false],
    ["a reason of three characters", "Oui", "17:30", false, true],
    ["a time not of the form HH:MM", "Oubli du soir", "7h30", false, false],
    ["an hour past 23", "Oubli du soir", "24:00", false, false],
    ["a removal needs no time", "En double", "", true, true],
    ["a removal still needs its reason", "ok", "", true, false],
  ])("%s", (_cas, motif, heure, retrait, attendu) => {
    expect(correctionValide(motif, heure, retrait)).toBe(attendu);
  });

  it.each([
    ["2026-03-12", "17:30", "2026-03-12T16:30:00.000Z"],
    ["2026-07-01", "08:05", "2026-07-01T06:05:00.000Z"],
    ["2026-03-29", "03:30", "2026-03-29T01:30:00.000Z"],
  ])("the local day %s at %s is the instant %s", (jour, heure, attendu) => {
    expect(instantLocal(jour, heure)).toBe(attendu);
  });

  it.each([
    ["a forgotten entry starts on the day asked", { mode: "ajout", user: "u1", jour: "2026-12-17" }, "2026-12-17"],
    [
      "a past entry is corrected on its own day",
      { mode: "correction", pointage: { user_id: "u1", type: "depart", quand: "2026-12-11T17:30:00.000Z" } },
      "2026-12-11",
    ],
    [
      "an entry of 00:30 Paris is on its Paris day",
      { mode: "retrait", pointage: { user_id: "u1", type: "arrivee", quand: "2026-12-10T23:30:00.000Z" } },
      "2026-12-11",
    ],
  ] as const)("%s", (_cas, c, attendu) => {
    expect(jourDeCorrection(c)).toBe(attendu);
  });
});
