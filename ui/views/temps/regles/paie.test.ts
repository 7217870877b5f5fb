import "../../../tests/fuseauParis";
import { describe, expect, it } from "vitest";
import { COLONNES_PAIE, csvPaie, elementsPaie, tableauPaie, type DonneesPaie } from "./paie";
import { journeesPointage, type Pointage } from "./pointages";
import type { Absence } from "../../../donnees/lignes";

// June 2024: its weeks run from Monday 27 May to Sunday 30 June.
const journee = (user: string, jour: string, de: string, a: string | null): Pointage[] => [
  { user_id: user, type: "arrivee", quand: `${jour}T${de}:00+02:00` },
  ...(a ? [{ user_id: user, type: "depart", quand: `${jour}T${a}:00+02:00` }] : []),
];
const semaine = (user: string, lundi: number, de: string, a: string) =>
  [0, 1, 2, 3, 4].flatMap((i) => journee(user, `2024-06-${String(lundi + i).padStart(2, "0")}`, de, a));

function donnees(): DonneesPaie {
  const pointages = [
    ...semaine("plein", 3, "08:00", "17:00"), // 5 × 9 h = 45 h
    ...journee("plein", "2024-06-11", "09:00", null), // left open: to correct
    ...semaine("partiel", 3, "09:00", "14:36"), // 5 × 5 h 36 = 28 h on a 24 h contract
  ];
  const absences: Absence[] = [
    { user_id: "plein", type: "cp", debut: "2024-06-17", fin: "2024-06-21", jours: 6, statut: "acceptee" },
    { user_id: "plein", type: "maladie", debut: "2024-05-30", fin: "2024-06-04", statut: "acceptee" },
    { user_id: "plein", type: "rtt", debut: "2024-06-28", fin: "2024-06-28", statut: "en_attente" },
    { user_id: "partiel", type: "formation", debut: "2024-06-25", fin: "2024-06-25", statut: "acceptee" },
  ];
  return {
    personnes: [
      { id: "plein", nom: "Camille Martin" },
      { id: "partiel", nom: 'Nora "N" Petit' },
    ],
    contrats: [{ user_id: "partiel", heures_semaine: 24, jours_semaine: 4 }],
    absences,
    journees: journeesPointage(pointages, new Date("2024-07-10T12:00:00+02:00")),
    primes: [
      { user_id: "plein", mois: "2024-06", libelle: "Prime d'été", montant: 150.5 },
      { user_id: "plein", mois: "2024-07", libelle: "Autre mois", montant: 99 },
    ],
  };
}

describe("payroll elements of a month", () => {
  const { lignes, periode } = elementsPaie(donnees(), "2024-06");
  const [plein, partiel] = lignes;

  it("runs the hours from the first Monday to the last Sunday of the month's weeks", () => {
    expect(periode).toEqual({ de: "2024-05-27", a: "2024-06-30" });
  });

  it("gives full time overtime by tier, the leave week counted toward the threshold", () => {
    expect(plein).toMatchObject({
      travail: 45 * 60,
      normales: 35 * 60,
      hs25: 480,
      hs50: 120,
      hc10: 0,
      hc25: 0,
      aCorriger: 1,
      tiers: false,
    });
    expect(plein.semaines.map((s) => s.cpMin)).toEqual([0, 0, 0, 5 * 420, 0]);
  });

  it("gives part time complementary hours, not overtime", () => {
    expect(partiel).toMatchObject({
      travail: 28 * 60,
      normales: 24 * 60,
      hs25: 0,
      hs50: 0,
      hc10: 144,
      hc25: 96,
      tiers: false,
      aCorriger: 0,
    });
  });

  it("lists the month's accepted absences clipped to the month, and the month's bonuses", () => {
    expect(plein.absences).toEqual([
      { type: "cp", jours: 6, detail: "17 juin → 21 juin" },
      { type: "maladie", jours: 3, detail: "1 juin → 4 juin" },
    ]);
    expect(plein).toMatchObject({ cp: 6, autres: 3, totalPrimes: 150.5 });
    expect(plein.primes.map((p) => p.libelle)).toEqual(["Prime d'été"]);
    expect(partiel.absences).toEqual([{ type: "formation", jours: 1, detail: "25 juin" }]);
  });

  it("writes the table with decimal hours and the CSV with decimal commas", () => {
    const tableau = tableauPaie(lignes);
    expect(tableau[0]).toEqual(COLONNES_PAIE);
    expect(tableau[0].slice(9, 12)).toEqual(["RTT (j)", "Arrêt maladie (j)", "Accident du travail / maladie pro (j)"]);
    expect(tableau[1]).toEqual([
      "Camille Martin",
      35,
      45,
      35,
      8,
      2,
      0,
      0,
      6,
      0,
      3,
      0,
      0,
      0,
      0,
      0,
      "Congés payés : 17 juin → 21 juin ; Arrêt maladie : 1 juin → 4 juin",
      150.5,
      "Prime d'été 150,5 €",
    ]);
    expect(tableau[2].slice(0, 8)).toEqual(['Nora "N" Petit', 24, 28, 24, 0, 0, 2.4, 1.6]);
    const csv = csvPaie(tableau);
    expect(csv.startsWith('\uFEFF"Salarié";"Contrat (h/sem.)"')).toBe(true);
    const rangs = csv.slice(1).split("\r\n");
    expect(rangs).toHaveLength(3);
    expect(rangs[2].startsWith('"Nora ""N"" Petit";"24";"28";"24";"0";"0";"2,4";"1,6"')).toBe(true);
    expect(rangs[1].endsWith('"150,5";"Prime d\'été 150,5 €"')).toBe(true);
  });
});

describe("short months", () => {
  it("keep their dot in the absences' days: « 3 janv. → 7 janv. »", () => {
    const janvier: DonneesPaie = {
      personnes: [{ id: "p", nom: "Camille" }],
      contrats: [],
      journees: new Map(),
      primes: [],
      absences: [{ user_id: "p", type: "rtt", debut: "2025-01-03", fin: "2025-01-07", statut: "acceptee" }],
    };
    expect(elementsPaie(janvier, "2025-01").lignes[0].absences.map((a) => a.detail)).toEqual(["3 janv. → 7 janv."]);
  });
});
