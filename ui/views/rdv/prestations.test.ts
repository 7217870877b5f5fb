import { describe, expect, it } from "vitest";
import {
  ajouterPause,
  cocherJour,
  dureeSaisie,
  journeeContinue,
  libelleDelai,
  lienReservation,
  pairesDuJour,
  prixHtDepuisTtc,
  prixTtc,
  resumeOuverture,
} from "./prestations";

describe("services", () => {
  it("stores the price before VAT that gives the typed price back", () => {
    const cas: [number, number, number][] = [
      [30, 20, 25],
      [10, 5.5, 9.4787],
      [60, 0, 60],
      [49.9, 10, 45.3636],
    ];
    for (const [ttc, tva, ht] of cas) {
      expect(prixHtDepuisTtc(ttc, tva), `${ttc} € à ${tva} %`).toBe(ht);
      expect(prixTtc({ prix_ht: ht, tva }), `${ttc} € à ${tva} %`).toBe(ttc);
    }
    expect(prixTtc({ prix_ht: 50, tva: null })).toBe(50);
  });

  it("keeps a typed duration between 5 and 720 minutes, 60 when empty", () => {
    const cas: [string, number][] = [
      ["3", 5],
      ["1000", 720],
      ["", 60],
      ["45", 45],
      ["1 h 30", 130],
      ["abc", 60],
    ];
    for (const [texte, attendu] of cas) expect(dureeSaisie(texte), texte).toBe(attendu);
  });
});

describe("opening hours", () => {
  it("opens a ticked day morning and afternoon, and a continuous day keeps the first pair", () => {
    const samedi = cocherJour({}, "sam", true);
    expect(samedi.sam).toEqual(["09:00", "12:00", "14:00", "18:00"]);
    expect(journeeContinue(samedi, "sam").sam).toEqual(["09:00", "12:00"]);
    expect(ajouterPause(journeeContinue(samedi, "sam"), "sam").sam).toEqual(["09:00", "12:00", "14:00", "18:00"]);
    expect(cocherJour(samedi, "sam", false).sam).toEqual([]);
  });

  it("reads the pairs of a day, dropping a lone last time and unreadable ones", () => {
    const cas: [string[] | undefined, [number, number][]][] = [
      [
        ["09:00", "12:00", "14:00", "18:00"],
        [
          [540, 720],
          [840, 1080],
        ],
      ],
      [["09:00", "12:00", "14:00"], [[540, 720]]],
      [["12:00", "09:00"], []],
      [["midi", "18:00"], []],
      [undefined, []],
    ];
    for (const [liste, attendu] of cas) expect(pairesDuJour({ lun: liste }, "lun"), JSON.stringify(liste)).toEqual(attendu);
  });

  it("sums up the open days", () => {
    expect(resumeOuverture({ lun: ["09:00", "12:00"], sam: ["09:00", "18:00"], dim: [] })).toBe("Ouvert lun, sam");
    expect(resumeOuverture({})).toBe("Horaires à régler");
  });
});

describe("booking settings", () => {
  it("names the notice as the settings offer it", () => {
    expect([0, 1, 12, 24, 48, 72].map(libelleDelai)).toEqual([
      "Jusqu'au dernier moment",
      "1 h avant",
      "12 h avant",
      "1 jour avant",
      "2 jours avant",
      "3 jours avant",
    ]);
  });

  it("links to the public page of the firm's slug, encoded", () => {
    expect(lienReservation("pelvarin")).toMatch(/\/functions\/v1\/reserver\?e=pelvarin$/);
    expect(lienReservation("a b&c")).toMatch(/reserver\?e=a%20b%26c$/);
  });
});
