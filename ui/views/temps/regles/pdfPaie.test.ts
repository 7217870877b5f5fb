// @vitest-environment node
import "../../../tests/fuseauParis";
import { describe, expect, it } from "vitest";
import { relirePdf } from "../../../pdf/lecturePdf";
import { elementsPaie } from "./paie";
import { journeesPointage } from "./pointages";
import { jourCourtPaie, pdfPaie } from "./pdfPaie";

const plat = (t: string) => t.replace(/\s+/g, " ");

describe("payroll PDF", () => {
  it("prints the title, the period, one row per person, the details and the legal note, fonts embedded", async () => {
    const { lignes, periode } = elementsPaie(
      {
        personnes: [
          { id: "a", nom: "Camille Martin" },
          { id: "b", nom: "Lucas Bernard" },
        ],
        contrats: [{ user_id: "b", heures_semaine: 24, jours_semaine: 4 }],
        absences: [{ user_id: "a", type: "maladie", debut: "2026-03-03", fin: "2026-03-03", statut: "acceptee" }],
        journees: journeesPointage(
          [
            { user_id: "a", type: "arrivee", quand: "2026-03-02T08:00:00+01:00" },
            { user_id: "a", type: "depart", quand: "2026-03-02T17:30:00+01:00" },
          ],
          new Date("2026-04-10T12:00:00+02:00"),
        ),
        primes: [{ user_id: "a", mois: "2026-03", libelle: "Prime de vente", montant: 1234.5 }],
      },
      "2026-03",
    );
    const doc = await pdfPaie("Pelvarin SAS", "2026-03", lignes, periode);
    expect(doc.internal.pageSize.getWidth()).toBeCloseTo(297, 0);
    const { texte, polices } = relirePdf(doc);
    const t = plat(texte);
    for (const attendu of [
      "Éléments de paie · Mars 2026",
      "Pelvarin SAS · préparé le",
      "Heures : semaines du lundi 23 février 2026 au dimanche 29 mars 2026",
      "Salarié",
      "Compl. +25 %",
      "Camille Martin",
      "Lucas Bernard",
      "35 h 9 h 30 9 h 30 — — — — — Maladie 1 1 234,50 €",
      "24 h — — — — — —",
      "Détail",
      "Camille Martin — Arrêt maladie : 3 mars (1 j) · Prime de vente : 1 234,50 €",
      "Code du travail, L3121-36 et suivants",
    ])
      expect(t).toContain(attendu);
    const rangs = polices.trim().split("\n").slice(2);
    expect(rangs.length).toBeGreaterThan(0);
    for (const rang of rangs) expect(rang, "every font is embedded").toMatch(/Identity-H\s+yes/);
  });

  it.each([
    ["2026-03-01", "1er mars 2026"],
    ["2026-02-23", "23 février 2026"],
  ])("%s reads %s", (jour, attendu) => {
    expect(jourCourtPaie(jour)).toBe(attendu);
  });
});
