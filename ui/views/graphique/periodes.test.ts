import "../../tests/fuseauParis";
import { afterEach, describe, expect, test } from "vitest";
import {
  construirePeriode,
  erreurPlage,
  ERREUR_DATE_PLAGE,
  ERREUR_PLAGE_FUTURE,
  joursPeriode,
  libellePeriode,
  lirePeriodeStockee,
  periodeDepuis,
  periodeEnregistree,
  periodePrecedente,
  plageDates,
  regroupementAuto,
  stockerPeriode,
  type Periode,
} from "./periodes";

const LE_14_MARS = new Date(2026, 2, 14, 9);
const LE_31_MARS = new Date(2026, 2, 31, 23, 30);

afterEach(() => localStorage.clear());

describe("préréglages", () => {
  test.each([
    ["mois", LE_14_MARS, "2026-03-01", "2026-03-14"],
    ["moisDernier", LE_14_MARS, "2026-02-01", "2026-02-28"],
    ["trimestre", LE_14_MARS, "2026-01-01", "2026-03-14"],
    ["trimestre", new Date(2026, 7, 5, 12), "2026-07-01", "2026-08-05"],
    ["7j", LE_14_MARS, "2026-03-08", "2026-03-14"],
    ["30j", LE_14_MARS, "2026-02-13", "2026-03-14"],
    ["90j", LE_14_MARS, "2025-12-15", "2026-03-14"],
    ["12m", LE_14_MARS, "2025-04-01", "2026-03-14"],
    ["annee", LE_14_MARS, "2026-01-01", "2026-03-14"],
    ["anneeDerniere", LE_14_MARS, "2025-01-01", "2025-12-31"],
    ["mois", LE_31_MARS, "2026-03-01", "2026-03-31"],
    ["7j", new Date(2026, 2, 31, 1), "2026-03-25", "2026-03-31"],
    ["inconnu", LE_14_MARS, "2026-02-13", "2026-03-14"],
    ["perso", LE_14_MARS, "2026-02-13", "2026-03-14"],
  ])("%s le %s", (id, maintenant, debut, fin) => {
    expect(construirePeriode(id, undefined, maintenant)).toMatchObject({ debut, fin });
  });

  test.each([
    ["finit aujourd'hui", "2026-03-01", "2026-03-14", null],
    ["finit demain", "2026-03-01", "2026-03-15", ERREUR_PLAGE_FUTURE],
    ["commence demain, donnée à l'envers", "2026-03-15", "2026-03-10", ERREUR_PLAGE_FUTURE],
    ["l'an prochain", "2027-01-01", "2027-01-31", ERREUR_PLAGE_FUTURE],
    ["un 30 février", "2026-02-30", "2026-03-01", ERREUR_DATE_PLAGE],
    ["une date incomplète", "2026-3-1", "2026-03-10", ERREUR_DATE_PLAGE],
  ])("plage choisie qui %s", (_cas, debut, fin, erreur) => {
    expect(erreurPlage({ debut, fin }, LE_14_MARS)).toBe(erreur);
    const p = construirePeriode("perso", { debut, fin }, LE_14_MARS);
    expect(p.id).toBe(erreur ? "30j" : "perso");
    expect(p.fin <= "2026-03-14").toBe(true);
  });

  test("une plage choisie se remet dans l'ordre", () => {
    expect(construirePeriode("perso", { debut: "2026-03-10", fin: "2026-01-05" })).toEqual({
      id: "perso",
      debut: "2026-01-05",
      fin: "2026-03-10",
    });
  });

  test("nombre de jours, bornes comprises, passage à l'heure d'été compris", () => {
    expect(joursPeriode({ debut: "2026-03-01", fin: "2026-03-31" })).toBe(31);
    expect(joursPeriode({ debut: "2026-03-14", fin: "2026-03-14" })).toBe(1);
  });
});

describe("période précédente", () => {
  const p = (id: Periode["id"], debut: string, fin: string): Periode => ({ id, debut, fin });
  test.each([
    [p("mois", "2026-03-01", "2026-03-14"), "2026-02-01", "2026-02-14"],
    [p("mois", "2026-03-01", "2026-03-31"), "2026-02-01", "2026-02-28"],
    [p("moisDernier", "2026-02-01", "2026-02-28"), "2026-01-01", "2026-01-31"],
    [p("trimestre", "2026-04-01", "2026-05-20"), "2026-01-01", "2026-02-20"],
    [p("annee", "2026-01-01", "2026-03-14"), "2025-01-01", "2025-03-14"],
    [p("anneeDerniere", "2025-01-01", "2025-12-31"), "2024-01-01", "2024-12-31"],
    [p("12m", "2025-04-01", "2026-03-14"), "2024-04-01", "2025-03-14"],
    [p("perso", "2026-05-31", "2026-06-30"), "2026-04-30", "2026-05-30"],
    [p("perso", "2026-04-01", "2026-06-30"), "2026-01-01", "2026-03-31"],
    [p("perso", "2026-02-01", "2026-02-28"), "2026-01-01", "2026-01-31"],
    [p("30j", "2026-02-13", "2026-03-14"), "2026-01-14", "2026-02-12"],
    [p("7j", "2026-03-08", "2026-03-14"), "2026-03-01", "2026-03-07"],
  ])("%j", (periode, debut, fin) => {
    expect(periodePrecedente(periode)).toMatchObject({ debut, fin });
  });

  test("le mois dernier de 14 mars 2026 et son précédent", () => {
    const dernier = construirePeriode("moisDernier", undefined, LE_14_MARS);
    expect(periodePrecedente(dernier)).toMatchObject({ debut: "2026-01-01", fin: "2026-01-31" });
  });
});

describe("libellés", () => {
  test.each([
    ["2025-01-01", "2025-12-31", "2025"],
    ["2026-03-01", "2026-03-31", "mars 2026"],
    ["2026-01-01", "2026-03-31", "1er trimestre 2026"],
    ["2026-04-01", "2026-06-30", "2e trimestre 2026"],
    ["2026-02-01", "2026-04-30", "1 févr. – 30 avr. 2026"],
    ["2026-03-01", "2026-03-14", "1 mars – 14 mars 2026"],
    ["2025-12-15", "2026-03-14", "15 déc. 2025 – 14 mars 2026"],
    ["2025-11-01", "2026-01-31", "1 nov. 2025 – 31 janv. 2026"],
  ])("%s → %s : %s", (debut, fin, texte) => {
    expect(libellePeriode({ debut, fin })).toBe(texte);
  });

  test("plage de dates", () => {
    expect(plageDates({ debut: "2026-01-01", fin: "2026-03-31" })).toBe("1 janv. – 31 mars 2026");
  });

  test.each([
    [35, "jour"],
    [36, "semaine"],
    [130, "semaine"],
    [131, "mois"],
  ])("%s jours → %s", (n, pas) => {
    const fin = new Date(2026, 0, n, 12);
    expect(
      regroupementAuto({
        debut: "2026-01-01",
        fin: `2026-${String(fin.getMonth() + 1).padStart(2, "0")}-${String(fin.getDate()).padStart(2, "0")}`,
      }),
    ).toBe(pas);
  });
});

describe("période gardée", () => {
  test.each([
    [
      "stocké hors des permis",
      { id: "7j", debut: "2020-01-01", fin: "2020-01-07" },
      ["mois", "annee"],
      "annee",
      "2026-01-01",
      "2026-03-14",
    ],
    [
      "7 j recalculé pour aujourd'hui",
      { id: "7j", debut: "2020-01-01", fin: "2020-01-07" },
      undefined,
      "annee",
      "2026-03-08",
      "2026-03-14",
    ],
    ["plage gardée", { id: "perso", debut: "2025-05-01", fin: "2025-05-10" }, undefined, "annee", "2025-05-01", "2025-05-10"],
    [
      "plage finissant après aujourd'hui",
      { id: "perso", debut: "2026-03-01", fin: "2026-03-15" },
      undefined,
      "annee",
      "2026-01-01",
      "2026-03-14",
    ],
    ["illisible", "{pas du json", undefined, "mois", "2026-03-01", "2026-03-14"],
    ["id inconnu", { id: "semaine" }, undefined, "mois", "2026-03-01", "2026-03-14"],
  ])("%s", (_cas, stocke, permis, defaut, debut, fin) => {
    localStorage.setItem("vestrio-periode-finances", typeof stocke === "string" ? stocke : JSON.stringify(stocke));
    expect(lirePeriodeStockee("finances", defaut as never, permis as never, LE_14_MARS)).toMatchObject({ debut, fin });
  });

  test("sans clé de page, la clé des statistiques", () => {
    stockerPeriode(undefined, { id: "perso", debut: "2026-01-02", fin: "2026-01-03" });
    expect(JSON.parse(localStorage.getItem("vestrio-stats-periode") as string)).toEqual({
      id: "perso",
      debut: "2026-01-02",
      fin: "2026-01-03",
    });
  });

  test("réglage enregistré dans une ligne", () => {
    expect(periodeEnregistree({ id: "perso", debut: "2026-01-02", fin: "2026-01-03" })).toEqual({
      periode: "perso",
      du: "2026-01-02",
      au: "2026-01-03",
    });
    expect(periodeEnregistree({ id: "mois", debut: "2026-03-01", fin: "2026-03-14" })).toEqual({ periode: "mois" });
    expect(periodeDepuis({ periode: "perso", du: "2026-01-02", au: "2026-01-03" }, "mois", LE_14_MARS)).toMatchObject({
      debut: "2026-01-02",
    });
    expect(periodeDepuis({ periode: "perso" }, "mois", LE_14_MARS)).toMatchObject({ id: "mois" });
    expect(periodeDepuis({ periode: "autre" }, "annee", LE_14_MARS)).toMatchObject({ id: "annee" });
    expect(periodeDepuis(null, undefined, LE_14_MARS)).toMatchObject({ id: "mois" });
  });
});
