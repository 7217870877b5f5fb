import "../../../tests/fuseauParis";
import { describe, expect, test } from "vitest";
import { jourIso } from "../../../kit/format";
import type { Vente } from "../../../donnees/lignes";
import type { Depense } from "../../../ventes/depenses";
import type { DocumentVente } from "../../../ventes/documents";
import { dansPeriode } from "../../../ventes/finances";
import { bilanPeriode, pointsPeriode, prochainesEcheances } from "./bilan";

const MARS = dansPeriode({ debut: "2026-03-01", fin: "2026-03-31" });
const doc = (champs: Partial<DocumentVente>) =>
  ({
    type: "facture",
    numero: "F1",
    statut: "payee",
    date_emission: "2026-03-02",
    echeance: null,
    client_nom: "Lune",
    total_ht: 100,
    total_tva: 20,
    total_ttc: 120,
    ...champs,
  }) as DocumentVente;
const vente = (champs: Partial<Vente>): Vente => ({
  id: "v",
  source: "shopify",
  date: "2026-03-05T10:00:00Z",
  libelle: "v",
  brut: 60,
  tva: 10,
  frais: 2,
  net: 58,
  details: {},
  ...champs,
});
const depense = (champs: Partial<Depense>): Depense => ({
  id: "d",
  date: "2026-03-10",
  libelle: "d",
  categorie: "Autre",
  montant_ttc: 24,
  tva: 4,
  ...champs,
});

describe("résultat d'une période", () => {
  test("facture payée dans la période mais émise avant, avoir d'une facture payée, vente non payée et charge fixe", () => {
    const documents = [
      doc({ id: "f1", date_emission: "2026-02-20", payee_le: "2026-03-03" }),
      doc({ id: "f2", statut: "envoyee", total_ht: 500, total_tva: 100, total_ttc: 600 }),
      doc({ id: "a1", type: "avoir", liee_a: "f1", date_emission: "2026-03-04", total_ht: -10, total_tva: -2, total_ttc: -12 }),
      doc({ id: "a2", type: "avoir", liee_a: "f2", date_emission: "2026-03-04", total_ht: -50, total_tva: -10, total_ttc: -60 }),
    ];
    const ventes = [vente({}), vente({ id: "w", details: { paye: false } })];
    const depenses = [depense({}), depense({ id: "c", charge_id: "ch", montant_ttc: 12, tva: 2 })];
    const r = bilanPeriode(documents, ventes, depenses, MARS);
    expect(r).toMatchObject({
      facturesHT: 100,
      facturesTTC: 120,
      nFactures: 1,
      avoirsHT: -10,
      avoirsTTC: -12,
      ventesBrut: 60,
      ventesHT: 48,
      nVentes: 1,
      depensesHT: 20,
      chargesHT: 10,
      tvaDeductible: 6,
      depensesTTC: 36,
      nDepenses: 2,
      recettesHT: 138,
      tvaCollectee: 28,
      encaisseTTC: 168,
      resultat: 108,
    });
    const points = pointsPeriode(documents, ventes, depenses, MARS);
    expect(points.recettes).toEqual([
      { x: "2026-03-03", y: 100 },
      { x: "2026-03-04", y: -10 },
      { x: "2026-03-05", y: 48 },
    ]);
    expect(points.depenses).toEqual([
      { x: "2026-03-10", y: 20 },
      { x: "2026-03-10", y: 10 },
    ]);
  });
});

test("les 30 prochains jours : la facture en retard d'abord, puis par date", () => {
  const maintenant = new Date(2026, 2, 14, 10);
  const factures = [
    doc({ id: "f1", numero: "F1", statut: "envoyee", echeance: "2026-03-20", client_nom: "Atelier" }),
    doc({ id: "f2", numero: "F2", statut: "envoyee", echeance: "2026-03-10", client_nom: "", total_ttc: 50 }),
    doc({ id: "f3", numero: "F3", statut: "envoyee", echeance: "2026-05-20" }),
  ];
  const charges = [{ id: "c1", libelle: "Loyer", frequence: "mensuelle" as const, debut: "2026-01-25", montant_ttc: 600 }];
  const items = prochainesEcheances({ factures, ventes: [], recus: [], charges, periodicite: "mensuelle", taux: 22, maintenant });
  expect(items.map((i) => [i.titre, i.sous, jourIso(i.date), i.montant, i.retard])).toEqual(
    [
      ["F2", "Facture F2", "2026-03-10", 50, true],
      ["Atelier", "Facture F1", "2026-03-20", 120, false],
      ["Loyer", "Charge fixe", "2026-03-25", -600, false],
      ["Déclaration URSSAF", "Février 2026 · 0,00 € encaissés", "2026-03-31", -0, false],
    ].map((x) => x.map((v) => (typeof v === "string" ? v.replace(" €", "\u00a0€") : v))),
  );
});
