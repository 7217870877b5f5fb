import "../../../tests/fuseauParis";
import { describe, expect, test } from "vitest";
import { hypothesesDepuis, moyennesVentes, objectif, projeter, type Hypotheses } from "./projection";

const MAINTENANT = new Date(2026, 2, 14, 10);
const JOUR = 86_400_000;
const vente = (jours: number, net: number, libelle = "Brenmoor+ mensuel", source = "brenmoorplus_apple") => ({
  id: `${jours}-${net}-${libelle}`,
  source,
  date: new Date(MAINTENANT.getTime() - jours * JOUR).toISOString(),
  libelle,
  net,
});
const h = (champs: Partial<Hypotheses>): Hypotheses => ({
  nouveaux: 10,
  partAnnuels: 0,
  netMensuel: 3,
  netAnnuel: 30,
  departs: 0,
  horizon: 12,
  ...champs,
});

describe("the averages of the app's real sales", () => {
  test.each([
    [
      "recent monthly sales, yearly ones only long ago; other sources, refunds and free ones left out",
      [
        vente(5, 2.99),
        vente(40, 3.49),
        vente(200, 10),
        vente(300, 29.99, "Brenmoor+ Annuel"),
        vente(400, 25, "abonnement ANNUEL"),
        vente(3, 50, "Billets", "impact"),
        vente(10, -2.99),
        vente(12, 0),
      ],
      { net30: 0, netMensuel: 3.24, netAnnuel: 27.5 },
    ],
    [
      "the last 30 days' net counts refunds",
      [vente(1, 3.49), vente(29, -2.99), vente(31, 100)],
      { net30: 0.5, netMensuel: 51.75, netAnnuel: 0 },
    ],
    ["no app sale at all", [vente(1, 40, "Atelier", "caisse")], { net30: 0, netMensuel: 0, netAnnuel: 0 }],
  ])("%s", (_, ventes, attendu) => {
    expect(moyennesVentes(ventes, MAINTENANT.getTime())).toEqual(attendu);
  });
});

test.each([
  [
    "from the live figures",
    { payants: 244, resilies: 14, nouveaux_30j: 38, annuels_30j: 9 },
    { nouveaux: 38, partAnnuels: 24, departs: 5.7 },
  ],
  ["without new nor paying subscribers", { resilies: 3 }, { nouveaux: 0, partAnnuels: 0, departs: 0 }],
])("assumptions %s", (_, live, attendu) => {
  expect(hypothesesDepuis(live, { netMensuel: 3, netAnnuel: 30 })).toEqual({ ...attendu, netMensuel: 3, netAnnuel: 30, horizon: 12 });
});

describe("the projection", () => {
  test("no departures still loses 0,5 % a month; the scenario scales the new subscribers", () => {
    const live = { mensuels: 100, annuels: 0 };
    expect(projeter(h({ horizon: 2 }), live, "realiste", MAINTENANT)).toEqual([
      { mois: "2026-04-01", abonnes: 110, net: 329 },
      { mois: "2026-05-01", abonnes: 119, net: 357 },
    ]);
    expect(projeter(h({ horizon: 1 }), live, "prudent", MAINTENANT)).toEqual([{ mois: "2026-04-01", abonnes: 107, net: 320 }]);
    expect(projeter(h({ horizon: 1 }), live, "optimiste", MAINTENANT)).toEqual([{ mois: "2026-04-01", abonnes: 114, net: 341 }]);
  });

  test("over 24 months, the yearly subscribers won in months 1–12 renew in months 13–24", () => {
    const lignes = projeter(h({ partAnnuels: 100, netMensuel: 0, horizon: 24 }), {}, "realiste", MAINTENANT);
    expect(lignes.slice(0, 12).map((l) => l.net)).toEqual(Array(12).fill(300));
    expect(lignes.map((l) => l.abonnes).slice(10, 14)).toEqual([110, 120, 129, 139]);
    expect(lignes.slice(12).map((l) => l.net)).toEqual(Array(12).fill(582));
    expect(lignes[23]).toEqual({ mois: "2028-03-01", abonnes: 233, net: 582 });
  });
});

test.each([
  ["a target of 500 € a month", h({ nouveaux: 40, partAnnuels: 25, departs: 5 }), 500, { besoin: 9, plafond: 600 }],
  ["no app sale: both nets 0, nothing to say", h({ nouveaux: 40, netMensuel: 0, netAnnuel: 0 }), 500, { besoin: null, plafond: 8000 }],
])("target: %s", (_, hypotheses, cible, attendu) => {
  expect(objectif(hypotheses, cible)).toEqual(attendu);
});
