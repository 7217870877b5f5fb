import "../../tests/fuseauParis";
import { describe, expect, it } from "vitest";
import { decalerParis, ligneEvenement, type Brouillon } from "./ecritures";
import { debutDeplace, disposer, disposerSurVoies, finEtiree, periodeDe, titrePeriode } from "./periodes";

describe("periods of the views", () => {
  const reference = "2025-03-05";
  it.each([
    ["jour", "2025-03-05", 1],
    ["semaine", "2025-03-03", 7],
    ["equipe", "2025-03-03", 7],
    ["mois", "2025-02-24", 42],
    ["liste", "2025-03-05", 31],
  ])("%s starts on %s for %i days", (vue, debut, jours) => {
    const p = periodeDe(vue, reference);
    expect([p.debut, p.jours]).toEqual([debut, jours]);
  });

  it.each([
    ["mois", "2025-03-05", "mars 2025"],
    ["semaine", "2025-03-05", "3 – 9 mars 2025"],
    ["semaine", "2025-03-01", "24 févr. – 2 mars 2025"],
    ["semaine", "2025-12-31", "29 déc. 2025 – 4 janv. 2026"],
    ["jour", "2025-03-05", "mercredi 5 mars 2025"],
  ])("%s of %s reads %j", (vue, ref, titre) => {
    expect(titrePeriode(vue, ref, "2026-06-01")).toBe(titre);
  });
});

describe("dragging in the hour grid", () => {
  it.each([
    ["a 1-hour event dropped at 23:30 stops at 23:00", 23 * 60 + 30, 0, 60, 23 * 60],
    ["rounded to the nearest 15 minutes", 10 * 60 + 8, 0, 60, 10 * 60 + 15],
    ["the grab offset is kept", 10 * 60 + 40, 30, 60, 10 * 60 + 15],
    ["never before midnight", 5, 30, 60, 0],
  ])("%s", (_, pointeur, decalage, duree, debut) => expect(debutDeplace(pointeur, decalage, duree)).toBe(debut));

  it.each([
    ["stretched above its start: 15 minutes long", 9 * 60 - 30, 9 * 60, 9 * 60 + 15],
    ["rounded up to 15 minutes", 10 * 60 + 1, 9 * 60, 10 * 60 + 15],
    ["at most midnight", 1500, 23 * 60, 1440],
  ])("%s", (_, pointeur, debut, fin) => expect(finEtiree(pointeur, debut)).toBe(fin));

  it("moving a 14:00 event by two days keeps 14:00 across a change of summer time", () => {
    const avant = new Date("2025-03-28T14:00:00").toISOString();
    expect(new Date(decalerParis(avant, 3, 0)).getHours()).toBe(14);
  });
});

describe("overlapping items side by side", () => {
  const h = (x: number) => x * 3_600_000;
  it("overlapping items share the width of their cluster; a later one starts a new cluster", () => {
    const places = disposer([
      { cle: "a", debut: h(9), fin: h(11) },
      { cle: "b", debut: h(10), fin: h(11) },
      { cle: "c", debut: h(10.5), fin: h(12) },
      { cle: "d", debut: h(12), fin: h(13) },
    ]);
    expect(Object.fromEntries([...places].map(([k, p]) => [k, [p.colonne, p.colonnes]]))).toEqual({
      a: [0, 3],
      b: [1, 3],
      c: [2, 3],
      d: [0, 1],
    });
  });

  it("an item takes the lowest index freed in its cluster", () => {
    const places = disposer([
      { cle: "long", debut: h(9), fin: h(12) },
      { cle: "court", debut: h(9), fin: h(10) },
      { cle: "apres", debut: h(10), fin: h(11) },
    ]);
    expect([
      places.get("long")?.colonne,
      places.get("court")?.colonne,
      places.get("apres")?.colonne,
      places.get("apres")?.colonnes,
    ]).toEqual([0, 1, 1, 2]);
  });

  it("on at most three lanes, a cluster that needs more counts its others in the last lane, one mark per hour they start in", () => {
    const quart = (n: number) => h(9) + n * 900_000;
    const items = [
      ...Array.from({ length: 12 }, (_, n) => ({ cle: `x${n}`, debut: quart(n), fin: quart(n) + h(1.5) })),
      { cle: "seul", debut: h(14), fin: h(15) },
    ];
    const { places, debords } = disposerSurVoies(items, 3);
    const lanes = Object.fromEntries([...places].map(([k, p]) => [k, [p.colonne, p.colonnes]]));
    expect(lanes).toEqual({ x0: [0, 3], x1: [1, 3], x6: [0, 3], x7: [1, 3], seul: [0, 1] });
    expect(debords.map((d) => [d.debut, d.fin, d.colonne, d.colonnes, d.cles])).toEqual([
      [h(9), h(10), 2, 3, ["x2", "x3"]],
      [h(10), h(11), 2, 3, ["x4", "x5"]],
      [h(11), h(12), 2, 3, ["x8", "x9", "x10", "x11"]],
    ]);
    expect(places.size + debords.reduce((n, d) => n + d.cles.length, 0)).toBe(items.length);
  });

  it("a cluster that fits its lanes is laid out as without a limit", () => {
    const items = [
      { cle: "a", debut: h(9), fin: h(11) },
      { cle: "b", debut: h(10), fin: h(11) },
      { cle: "c", debut: h(10.5), fin: h(12) },
    ];
    expect(disposerSurVoies(items, 3)).toEqual({ places: disposer(items), debords: [] });
  });
});

describe("the row the editor writes", () => {
  const b: Brouillon = {
    titre: "  Shooting  ",
    type: "tournage",
    journee: false,
    lieu: "",
    note: "",
    assigne: null,
    couleur: null,
    date: "2025-03-10",
    debut: "14:00",
    fin: "13:00",
    freq: "semaine",
    jusqua: "",
  };
  it("trims the title, fixes an end before the start to one hour, writes the rule", () => {
    expect(ligneEvenement(b)).toEqual({
      titre: "Shooting",
      type: "tournage",
      journee: false,
      lieu: "",
      note: "",
      assigne: null,
      debut: new Date("2025-03-10T14:00:00").toISOString(),
      fin: new Date("2025-03-10T15:00:00").toISOString(),
      repetition: { freq: "semaine", jusqua: null },
      couleur: null,
    });
  });

  it("an all-day event starts at midnight without end; no title writes nothing", () => {
    expect(ligneEvenement({ ...b, journee: true, freq: "" })).toMatchObject({
      debut: new Date("2025-03-10T00:00:00").toISOString(),
      fin: null,
      repetition: null,
    });
    expect(ligneEvenement({ ...b, titre: "  " })).toBeNull();
  });

  it("an occurrence moved to another date moves the series' start by the same days", () => {
    const serie = { id: "s", titre: "Point", type: "autre", debut: new Date("2025-03-03T09:00:00").toISOString() };
    const ligne = ligneEvenement({ ...b, id: "s", serie, dateOccurrence: "2025-03-17", date: "2025-03-19", debut: "09:00", fin: "09:30" });
    expect(ligne?.debut).toBe(new Date("2025-03-05T09:00:00").toISOString());
    const garde = ligneEvenement({ ...b, id: "s", serie, dateOccurrence: "2025-03-17", date: "2025-03-17", debut: "10:00", fin: "10:30" });
    expect(garde?.debut).toBe(new Date("2025-03-03T10:00:00").toISOString());
  });
});
