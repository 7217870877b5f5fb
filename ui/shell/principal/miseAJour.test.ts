import { describe, expect, test } from "vitest";
import { avancer, PROGRESSION_INITIALE, type EvenementProgression } from "./miseAJour";

const suite = (evenements: EvenementProgression[]) => evenements.reduce(avancer, PROGRESSION_INITIALE).pourcent;

describe("download progress", () => {
  test.each<[string, EvenementProgression[], number]>([
    [
      "a known length",
      [
        { event: "Started", data: { contentLength: 300 } },
        { event: "Progress", data: { chunkLength: 100 } },
      ],
      33,
    ],
    [
      "rounded to the nearest",
      [
        { event: "Started", data: { contentLength: 200 } },
        { event: "Progress", data: { chunkLength: 1 } },
      ],
      1,
    ],
    [
      "all received",
      [
        { event: "Started", data: { contentLength: 10 } },
        { event: "Progress", data: { chunkLength: 4 } },
        { event: "Progress", data: { chunkLength: 6 } },
        { event: "Finished" },
      ],
      100,
    ],
    [
      "no length sent",
      [
        { event: "Started", data: { contentLength: null } },
        { event: "Progress", data: { chunkLength: 500 } },
      ],
      0,
    ],
    ["a missing length", [{ event: "Started" }, { event: "Progress", data: { chunkLength: 500 } }], 0],
  ])("%s", (_cas, evenements, pourcent) => {
    expect(suite(evenements)).toBe(pourcent);
  });
});
