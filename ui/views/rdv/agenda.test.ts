import "../../tests/fuseauParis";
import { describe, expect, it } from "vitest";
import { chiffresSemaine, creneauxLibres, deplacerAuJour, dureeRdv, prixRdv, rdvEnConflit, type RendezVous } from "./agenda";
import type { Produit } from "../../donnees/lignes";

const JOURNEE = {
  lun: ["09:00", "12:00", "14:00", "18:00"],
  mar: ["09:00", "12:00"],
  dim: ["09:00", "12:00"],
  sam: ["09:00", "10:00", "11:00"],
};
const AVANT = new Date(2020, 0, 1);
const rdv = (debut: string, fin: string | null, autres: Partial<RendezVous> = {}): RendezVous => ({
  id: `${debut}-${autres.assigne ?? ""}`,
  titre: "",
  debut: new Date(debut).toISOString(),
  fin: fin ? new Date(fin).toISOString() : null,
  ...autres,
});

describe("free slots", () => {
  it("lists the free start times of a day, as a table of cases", () => {
    const cas: [string, string, number, RendezVous[], string[]][] = [
      [
        "morning hours, 45 minutes, busy from 10:00 to 11:00",
        "2027-02-02",
        45,
        [rdv("2027-02-02T10:00", "2027-02-02T11:00")],
        ["09:00", "09:15", "11:00", "11:15"],
      ],
      [
        "an appointment without end blocks one hour",
        "2027-02-02",
        45,
        [rdv("2027-02-02T10:00", null)],
        ["09:00", "09:15", "11:00", "11:15"],
      ],
      [
        "a cancelled appointment blocks nothing",
        "2027-02-02",
        120,
        [rdv("2027-02-02T10:00", "2027-02-02T11:00", { statut: "annule" })],
        ["09:00", "09:15", "09:30", "09:45", "10:00"],
      ],
      [
        "an appointment of another day blocks nothing",
        "2027-02-02",
        150,
        [rdv("2027-02-03T09:00", "2027-02-03T12:00")],
        ["09:00", "09:15", "09:30"],
      ],
      ["a midday break splits the day", "2027-02-01", 180, [], ["09:00", "14:00", "14:15", "14:30", "14:45", "15:00"]],
      ["a duration longer than every pair", "2027-02-01", 300, [], []],
      ["a day with three times uses its first pair only", "2027-02-06", 30, [], ["09:00", "09:15", "09:30"]],
      ["a closed day", "2027-02-03", 30, [], []],
      [
        "the Sunday clocks go forward, hours stay local",
        "2027-03-28",
        60,
        [rdv("2027-03-28T10:00", "2027-03-28T11:00")],
        ["09:00", "11:00"],
      ],
      ["the Sunday clocks go back, hours stay local", "2027-10-31", 60, [rdv("2027-10-31T10:00", "2027-10-31T11:00")], ["09:00", "11:00"]],
    ];
    for (const [description, jour, duree, rdvs, attendu] of cas) {
      expect(creneauxLibres(JOURNEE, jour, duree, rdvs, 15, AVANT), description).toEqual(attendu);
    }
  });

  it("skips the times already past today", () => {
    const maintenant = new Date(2027, 1, 2, 11, 5);
    expect(creneauxLibres(JOURNEE, "2027-02-02", 45, [rdv("2027-02-02T10:00", "2027-02-02T11:00")], 15, maintenant)).toEqual(["11:15"]);
  });

  it("a slot on the clock-change Sunday starts at the Paris hour", () => {
    const [premier] = creneauxLibres(JOURNEE, "2027-03-28", 60, [], 15, AVANT);
    expect(premier).toBe("09:00");
    expect(new Date(2027, 2, 28, 9).toISOString()).toBe("2027-03-28T07:00:00.000Z");
  });
});

describe("overlaps", () => {
  it("flags overlaps of one person or of an unassigned appointment only", () => {
    const cas: [string, RendezVous[], string[]][] = [
      [
        "two members at once",
        [rdv("2027-02-02T10:00", "2027-02-02T11:00", { assigne: "a" }), rdv("2027-02-02T10:30", "2027-02-02T11:00", { assigne: "b" })],
        [],
      ],
      [
        "one member twice",
        [rdv("2027-02-02T10:00", "2027-02-02T11:00", { assigne: "a" }), rdv("2027-02-02T10:30", null, { assigne: "a" })],
        ["a", "a"],
      ],
      ["with an unassigned one", [rdv("2027-02-02T10:00", null, { assigne: "a" }), rdv("2027-02-02T10:59", "2027-02-02T11:30")], ["a", ""]],
      ["one after the other", [rdv("2027-02-02T10:00", null), rdv("2027-02-02T11:00", null)], []],
      ["a cancelled one", [rdv("2027-02-02T10:00", null), rdv("2027-02-02T10:00", null, { statut: "annule", id: "x" })], []],
      [
        "a long one and a later one of the same member, another's short one between, given out of order",
        [
          rdv("2027-02-02T12:00", "2027-02-02T12:30", { assigne: "a" }),
          rdv("2027-02-02T10:00", "2027-02-02T13:00", { assigne: "a" }),
          rdv("2027-02-02T10:15", "2027-02-02T10:30", { assigne: "b" }),
        ],
        ["a", "a"],
      ],
    ];
    for (const [description, rdvs, attendu] of cas) {
      const conflits = rdvEnConflit(rdvs);
      expect(
        rdvs.filter((r) => conflits.has(r.id)).map((r) => r.assigne ?? ""),
        description,
      ).toEqual(attendu);
    }
  });
});

describe("price, duration and the week", () => {
  const bain = { id: "p", type: "prestation", nom: "Bain", prix_ht: 50, tva: 20 } as Produit;

  it("prices an appointment by its own price, else its service's", () => {
    expect(prixRdv({ prix: "45", produit_id: "p" }, [bain])).toBe(45);
    expect(prixRdv({ prix: null, produit_id: "p" }, [bain])).toBe(60);
    expect(prixRdv({ prix: null, produit_id: null }, [bain])).toBe(0);
    expect(dureeRdv({ debut: "2027-02-02T10:00:00Z", fin: "2027-02-02T10:44:40Z" })).toBe(45);
    expect(dureeRdv({ debut: "2027-02-02T10:00:00Z", fin: null })).toBe(60);
  });

  it("fills 60 % of a 35-hour week with 21 hours of counted appointments", () => {
    const horaires = {
      lun: ["09:00", "16:00"],
      mar: ["09:00", "16:00"],
      mer: ["09:00", "16:00"],
      jeu: ["09:00", "16:00"],
      ven: ["09:00", "16:00"],
    };
    const rdvs = [0, 1, 2].map((j) =>
      rdv(`2027-02-0${1 + j}T09:00`, `2027-02-0${1 + j}T16:00`, { id: `r${j}`, contact_id: "c", statut: "fait", prix: 100 }),
    );
    rdvs.push(
      rdv("2027-02-05T09:00", "2027-02-05T16:00", { id: "x", statut: "absent" }),
      rdv("2027-02-05T09:00", "2027-02-05T10:00", { id: "y", statut: "annule" }),
    );
    const c = chiffresSemaine(rdvs, [bain], horaires);
    expect(c.rempli).toMatchObject({ valeur: "60 %", detail: "21 h réservées" });
    expect(c.rdv.valeur).toBe("3");
    expect(c.clients.valeur).toBe("1");
    expect(c.absents).toMatchObject({ valeur: "1", detail: "1 annulé", ton: "orange" });
    expect(c.chiffre.detail).toMatch(/^dont 300,00\s€ déjà venus$/);
    expect(chiffresSemaine([], [], {}).rempli).toMatchObject({ valeur: "—", detail: "horaires à régler" });
  });

  it("moves an appointment to another day at the same time", () => {
    const r = rdv("2027-02-02T14:00", "2027-02-02T15:00");
    expect(deplacerAuJour(r, "2027-02-04")).toEqual({
      debut: new Date(2027, 1, 4, 14).toISOString(),
      fin: new Date(2027, 1, 4, 15).toISOString(),
    });
    expect(deplacerAuJour(rdv("2027-03-26T14:00", null), "2027-03-29").debut).toBe("2027-03-29T12:00:00.000Z");
  });
});
