// The firm's clock read on a computer set to another zone.
import { afterEach, describe, expect, test, vi } from "vitest";
import {
  dateCourteParis,
  decalerJourIso,
  decalerMoisIso,
  ecartJoursIso,
  heureParis,
  instantParis,
  jourDeSemaineIso,
  jourParis,
  jourParmi,
  lundiIso,
  minutesParis,
  moisParis,
  nomMoisParis,
  texteJourIso,
  texteParis,
} from "./paris";

afterEach(() => {
  vi.unstubAllEnvs();
});

describe("l'heure de Paris", () => {
  test.each([
    ["New York", "America/New_York"],
    ["Tokyo", "Asia/Tokyo"],
    ["UTC", "UTC"],
  ])("sur un ordinateur à l'heure de %s", (_nom, zone) => {
    vi.stubEnv("TZ", zone);
    const finDuMois = new Date("2026-11-30T23:30:00Z");
    expect([
      jourParis(finDuMois),
      moisParis(finDuMois),
      heureParis(finDuMois),
      nomMoisParis(finDuMois),
      dateCourteParis(finDuMois),
    ]).toEqual(["2026-12-01", "2026-12", "00:30", "décembre", "1 déc."]);
    expect(heureParis(new Date("2026-07-01T06:05:00Z"))).toBe("08:05");
    expect([instantParis("2026-12-17", 9).toISOString(), instantParis("2026-07-01", 8, 5).toISOString()]).toEqual([
      "2026-12-17T08:00:00.000Z",
      "2026-07-01T06:05:00.000Z",
    ]);
    expect(instantParis("2026-03-29", 3, 30).toISOString()).toBe("2026-03-29T01:30:00.000Z");
    expect([decalerJourIso("2026-12-31", 1), decalerJourIso("2026-03-01", -1)]).toEqual(["2027-01-01", "2026-02-28"]);
    expect([
      minutesParis(finDuMois),
      minutesParis(new Date("2026-03-29T07:00:00Z")),
      minutesParis(new Date("2026-10-25T08:00:00Z")),
    ]).toEqual([30, 540, 540]);
    expect([decalerMoisIso("2026-01-31", 1), decalerMoisIso("2026-12-01", 1), decalerMoisIso("2026-03-01", -3)]).toEqual([
      "2026-03-03",
      "2027-01-01",
      "2025-12-01",
    ]);
    expect([
      ecartJoursIso("2026-03-27", "2026-03-30"),
      ecartJoursIso("2026-10-26", "2026-10-24"),
      ecartJoursIso("2026-12-31", "2027-01-01"),
    ]).toEqual([3, -2, 1]);
    expect(texteJourIso("2026-12-17", { weekday: "long", day: "numeric" })).toBe("jeudi 17");
    expect([lundiIso("2026-12-17"), lundiIso("2026-12-14"), lundiIso("2026-12-20"), lundiIso("2026-03-29")]).toEqual([
      "2026-12-14",
      "2026-12-14",
      "2026-12-14",
      "2026-03-23",
    ]);
    expect([jourDeSemaineIso("2026-12-17"), jourDeSemaineIso("2026-12-20"), jourDeSemaineIso("2026-12-21")]).toEqual([4, 0, 1]);
    const jour = jourParmi(["2026-03-28", "2026-03-29", "2026-03-30"]);
    expect(
      [
        "2026-03-27T22:59:59Z",
        "2026-03-27T23:00:00Z",
        "2026-03-28T23:30:00Z",
        "2026-03-29T21:59:59Z",
        "2026-03-29T22:00:00Z",
        "2026-03-30T22:00:00Z",
      ].map((t) => jour(Date.parse(t))),
    ).toEqual([-1, 0, 1, 1, 2, -1]);
    expect(texteParis(new Date("2026-12-16T23:30:00Z"), { weekday: "long", day: "numeric", month: "long" })).toBe("jeudi 17 décembre");
  });
});
