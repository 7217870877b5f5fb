import "../../../tests/fuseauParis";
import { expect, test } from "vitest";
import { jourIso } from "../../../kit/format";
import { joursEcheances, prochainesEcheances, totauxEcheances, type FactureEnAttente } from "./bilan";

const attendue = (champs: Partial<FactureEnAttente>): FactureEnAttente => ({
  id: "f",
  type: "facture",
  numero: "F1",
  statut: "envoyee",
  date_emission: "2026-03-02",
  echeance: null,
  client_nom: "Lune",
  total_ttc: 120,
  reste: 120,
  ...champs,
});

test("les 30 prochains jours : la facture en retard d'abord, puis par date ; ce qui reste dû, l'encaissé de la déclaration", () => {
  const maintenant = new Date(2026, 2, 14, 10);
  const attente = [
    attendue({ id: "f1", numero: "F1", echeance: "2026-03-20", client_nom: "Atelier", reste: 108 }),
    attendue({ id: "f2", numero: "F2", echeance: "2026-03-10", client_nom: "", total_ttc: 50, reste: 50 }),
    attendue({ id: "f3", numero: "F3", echeance: "2026-05-20" }),
  ];
  const charges = [{ id: "c1", libelle: "Loyer", frequence: "mensuelle" as const, debut: "2026-01-25", montant_ttc: 600 }];
  const items = prochainesEcheances({
    attente,
    ventes: [],
    recus: [],
    charges,
    periodicite: "mensuelle",
    taux: 22,
    arriveDeclaration: 250,
    maintenant,
  });
  expect(items.map((i) => [i.titre, i.sous, jourIso(i.date), i.montant, i.retard])).toEqual(
    [
      ["F2", "Facture F2", "2026-03-10", 50, true],
      ["Atelier", "Facture F1", "2026-03-20", 108, false],
      ["Loyer", "Charge fixe", "2026-03-25", -600, false],
      ["Déclaration URSSAF", "Février 2026 · 250,00 € encaissés", "2026-03-31", -55, false],
    ].map((x) => x.map((v) => (typeof v === "string" ? v.replace(" €", "\u00a0€") : v))),
  );
});

test.each([
  ["le matin : le 30e jour n'y est pas encore à midi", new Date(2026, 2, 14, 10), "2026-03-14", "2026-04-12"],
  ["l'après-midi : le 30e jour y est", new Date(2026, 2, 14, 15), "2026-03-14", "2026-04-13"],
])("les jours demandés au service pour les 30 prochains jours, %s", (_cas, maintenant, aujourdhui, horizon) => {
  expect(joursEcheances(maintenant)).toEqual({ aujourdhui, horizon });
  const dernier = attendue({ echeance: horizon });
  const apres = attendue({ id: "f2", echeance: jourIso(new Date(new Date(`${horizon}T12:00`).getTime() + 86_400_000)) });
  const args = { ventes: [], recus: [], charges: [], periodicite: "mensuelle" as const, taux: null, arriveDeclaration: 0, maintenant };
  const factures = prochainesEcheances({ ...args, attente: [dernier, apres] }).filter((i) => i.facture);
  expect(factures.map((i) => i.facture?.id)).toEqual(["f"]);
});

test("les totaux des 30 jours : ceux des factures comme le service les somme, le reste des lignes listées", () => {
  const charges = [{ id: "c1", libelle: "Loyer", frequence: "mensuelle" as const, debut: "2026-01-25", montant_ttc: 600 }];
  const items = prochainesEcheances({
    attente: [attendue({ reste: 108, echeance: "2026-03-20" })],
    ventes: [],
    recus: [],
    charges,
    periodicite: "mensuelle",
    taux: null,
    arriveDeclaration: 0,
    maintenant: new Date(2026, 2, 14, 10),
  });
  expect(totauxEcheances(items, { entrees: 1250.1, sorties: 12.2 })).toEqual({ entrees: 1250.1, sorties: 612.2 });
});
