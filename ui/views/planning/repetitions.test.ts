import "../../tests/fuseauParis";
import { describe, expect, it } from "vitest";
import type { Evenement } from "../../donnees/lignes";
import { developperRepetitions } from "./repetitions";

const local = (texte: string) => new Date(texte);
const evenement = (debut: string, fin: string | null, repetition: Evenement["repetition"], id = "e1"): Evenement => ({
  id,
  titre: "Série",
  type: "rdv",
  debut: local(debut).toISOString(),
  fin: fin ? local(fin).toISOString() : null,
  repetition,
});
const heuresLocales = (o: { debut: string }) => {
  const d = new Date(o.debut);
  return (
    `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")} ` +
    `${String(d.getHours()).padStart(2, "0")}:${String(d.getMinutes()).padStart(2, "0")}`
  );
};

describe("expanding repetitions for a period", () => {
  it("a monthly series on 31 January has occurrences on 31 March and 31 May, none in February, April or June", () => {
    const e = evenement("2025-01-31T10:00:00", "2025-01-31T11:00:00", { freq: "mois", jusqua: null });
    const occurrences = developperRepetitions([e], local("2025-02-01T00:00:00"), local("2025-07-01T00:00:00"));
    expect(occurrences.map(heuresLocales)).toEqual(["2025-03-31 10:00", "2025-05-31 10:00"]);
    expect(occurrences.map((o) => o.cle)).toEqual(["e1@2025-03-31", "e1@2025-05-31"]);
    expect(new Date(occurrences[0].fin!).getTime() - new Date(occurrences[0].debut).getTime()).toBe(3_600_000);
  });

  it("a weekly series until 31 March 2025 ends with Monday 31 March at 18:00", () => {
    const e = evenement("2025-03-03T18:00:00", null, { freq: "semaine", jusqua: "2025-03-31" });
    const occurrences = developperRepetitions([e], local("2025-03-24T00:00:00"), local("2025-04-14T00:00:00"));
    expect(occurrences.map(heuresLocales)).toEqual(["2025-03-24 18:00", "2025-03-31 18:00"]);
    expect(occurrences[1].fin).toBeNull();
  });

  it("a daily series started two years before shows in the period", () => {
    const e = evenement("2023-03-10T08:30:00", "2023-03-10T09:00:00", { freq: "jour" });
    const occurrences = developperRepetitions([e], local("2025-03-10T00:00:00"), local("2025-03-13T00:00:00"));
    expect(occurrences.map(heuresLocales)).toEqual(["2025-03-10 08:30", "2025-03-11 08:30", "2025-03-12 08:30"]);
  });

  it.each([
    [
      "into summer time",
      "2025-03-27T09:00:00",
      "2025-03-27T00:00:00",
      "2025-04-02T00:00:00",
      "2025-03-29T08:00:00.000Z",
      "2025-03-31T07:00:00.000Z",
    ],
    [
      "into winter time",
      "2025-10-23T09:00:00",
      "2025-10-23T00:00:00",
      "2025-10-29T00:00:00",
      "2025-10-25T07:00:00.000Z",
      "2025-10-27T08:00:00.000Z",
    ],
  ])("a daily series at 9:00 keeps 9:00 %s", (_, debut, de, a, avantUtc, apresUtc) => {
    const e = evenement(debut, null, { freq: "jour" });
    const occurrences = developperRepetitions([e], local(de), local(a));
    expect(occurrences.map((o) => heuresLocales(o).slice(11))).toEqual(Array(6).fill("09:00"));
    expect(occurrences.map((o) => o.debut)).toContain(avantUtc);
    expect(occurrences.map((o) => o.debut)).toContain(apresUtc);
  });

  it("a weekly meeting across the change keeps its local hour and its length", () => {
    const e = evenement("2025-03-24T09:00:00", "2025-03-24T09:30:00", { freq: "semaine" });
    const [apres] = developperRepetitions([e], local("2025-03-31T00:00:00"), local("2025-04-07T00:00:00"));
    expect(heuresLocales(apres)).toBe("2025-03-31 09:00");
    expect(apres.debut).toBe("2025-03-31T07:00:00.000Z");
    expect(new Date(apres.fin!).getTime() - new Date(apres.debut).getTime()).toBe(30 * 60_000);
  });

  it("single events are kept in the period only; everything is sorted by start", () => {
    const dans = { id: "s1", titre: "Seul", type: "autre", debut: local("2025-03-12T14:00:00").toISOString() };
    const hors = { id: "s2", titre: "Avant", type: "autre", debut: local("2025-03-01T14:00:00").toISOString() };
    const serie = evenement("2025-03-10T08:00:00", null, { freq: "jour" });
    const occurrences = developperRepetitions([dans, hors, serie], local("2025-03-12T00:00:00"), local("2025-03-13T00:00:00"));
    expect(occurrences.map((o) => o.cle)).toEqual(["e1@2025-03-12", "s1"]);
  });
});
