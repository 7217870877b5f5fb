import "../../../tests/fuseauParis";
import { describe, expect, test } from "vitest";
import { jourIso } from "../../../kit/format";
import { finDeMois, moisTermines, nomMois, periodesUrssaf, prochainesDeclarations, type Periodicite } from "./urssaf";

const vue = (p: { periode: string; limite: string }) => `${p.periode} → ${p.limite}`;

describe("prochaines déclarations", () => {
  test.each<[Periodicite, Date, string[]]>([
    ["trimestrielle", new Date(2026, 3, 15, 9), ["1er trimestre 2026 → 2026-04-30", "2e trimestre 2026 → 2026-07-31"]],
    ["trimestrielle", new Date(2026, 4, 2, 9), ["2e trimestre 2026 → 2026-07-31", "3e trimestre 2026 → 2026-10-31"]],
    ["mensuelle", new Date(2026, 0, 31, 18), ["Décembre 2025 → 2026-01-31", "Janvier 2026 → 2026-02-28"]],
    ["mensuelle", new Date(2026, 1, 1, 9), ["Janvier 2026 → 2026-02-28", "Février 2026 → 2026-03-31"]],
    ["trimestrielle", new Date(2026, 0, 20, 9), ["4e trimestre 2025 → 2026-01-31", "1er trimestre 2026 → 2026-04-30"]],
  ])("%s, le %s", (periodicite, date, attendues) => {
    expect(prochainesDeclarations(periodicite, date, 2).map(vue)).toEqual(attendues);
  });
});

describe("périodes de déclaration d'une période", () => {
  test("par trimestre : le trimestre du début, jusqu'à aujourd'hui, les plus récentes d'abord", () => {
    const liste = periodesUrssaf("trimestrielle", { debut: "2026-02-10", fin: "2026-12-31" }, new Date(2026, 7, 20, 10));
    expect(liste).toEqual([
      {
        periode: "3e trimestre 2026",
        debut: "2026-07-01",
        fin: "2026-09-30",
        limite: "2026-10-31",
        mois: ["2026-07", "2026-08", "2026-09"],
      },
      {
        periode: "2e trimestre 2026",
        debut: "2026-04-01",
        fin: "2026-06-30",
        limite: "2026-07-31",
        mois: ["2026-04", "2026-05", "2026-06"],
      },
      {
        periode: "1er trimestre 2026",
        debut: "2026-01-01",
        fin: "2026-03-31",
        limite: "2026-04-30",
        mois: ["2026-01", "2026-02", "2026-03"],
      },
    ]);
  });
  test("par mois, sur une année passée : douze périodes, la fin de la période arrête la liste", () => {
    const liste = periodesUrssaf("mensuelle", { debut: "2025-01-01", fin: "2025-12-31" }, new Date(2026, 2, 14));
    expect(liste.length).toBe(12);
    expect(vue(liste[0])).toBe("Décembre 2025 → 2026-01-31");
    expect(vue(liste[11])).toBe("Janvier 2025 → 2025-02-28");
  });
  test("au plus 200 périodes", () => {
    expect(periodesUrssaf("mensuelle", { debut: "1990-01-01", fin: "2026-03-31" }, new Date(2026, 2, 14)).length).toBe(200);
  });
});

test.each([
  [2026, 1, "2026-02-28"],
  [2028, 1, "2028-02-29"],
  [2026, 12, "2027-01-31"],
  [2026, 11, "2026-12-31"],
])("fin du mois %i/%i", (a, m, jour) => {
  const d = finDeMois(a, m);
  expect([jourIso(d), d.getHours()]).toEqual([jour, 12]);
});

test("mois terminés et noms des mois", () => {
  expect(moisTermines("2025-11", new Date(2026, 1, 10))).toEqual(["2026-01", "2025-12", "2025-11"]);
  expect(moisTermines("2026-02", new Date(2026, 1, 10))).toEqual([]);
  expect(nomMois("2026-01")).toBe("Janvier 2026");
});
