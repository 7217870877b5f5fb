import { describe, expect, it } from "vitest";
import { heuresValides } from "./ContratSalarie";

describe("contract hours", () => {
  it.each([
    ["35", true],
    ["24,5", true],
    ["48", true],
    ["49", false],
    ["0", false],
    ["", false],
    ["abc", false],
  ])("%j hours can be saved: %s", (heures, attendu) => {
    expect(heuresValides(heures)).toBe(attendu);
  });
});
