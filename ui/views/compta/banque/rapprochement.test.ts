import "../../../tests/fuseauParis";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { DocumentVente } from "../../../ventes/documents";
import type { ChargeFixe, Depense, MouvementBanque } from "../../../ventes/depenses";
import { pointsSolde, prevoirSolde } from "./prevision";
import {
  etiquetteMouvement,
  lignesCsvBanque,
  libelleOperation,
  pairesSures,
  plagesDesDebits,
  soldeCompte,
  soldesParJour,
  suggestionsPour,
} from "./rapprochement";
import { texteCourt } from "./BadgeRapprochement";

const AUJOURDHUI = "2026-03-14";
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2026, 2, 14, 10));
});
afterEach(() => vi.useRealTimers());

const facture = (id: string, total: number, champs: Partial<DocumentVente> = {}): DocumentVente => ({
  id,
  type: "facture",
  numero: `F-${id}`,
  statut: "envoyee",
  date_emission: "2026-03-01",
  echeance: "2026-03-31",
  lignes: [],
  remise: 0,
  total_ttc: total,
  client_nom: "Marie Dubois",
  client_adresse: "",
  client_email: "",
  objet: "",
  note: "",
  nature: "",
  liee_a: null,
  ...champs,
});
const depense = (id: string, montant: number, date = "2026-03-10", champs: Partial<Depense> = {}): Depense => ({
  id,
  date,
  libelle: `Achat ${id}`,
  categorie: "Fournitures",
  montant_ttc: montant,
  ...champs,
});
const mouvement = (id: string, montant: number, champs: Partial<MouvementBanque> = {}): MouvementBanque => ({
  id,
  date: "2026-03-10T09:00:00+00:00",
  libelle: `OP ${id}`,
  montant,
  ...champs,
});
const resume = (s: ReturnType<typeof suggestionsPour>) => s.map((x) => [x.id, x.ecart, x.exact, x.jours]);

describe("les factures proposées pour un crédit", () => {
  test.each([
    ["100,00 € et une facture de 100,01 € : exacte à un centime", 100, 100.01, [["a", 0.01, true, 9]]],
    ["100,00 € et 99,99 € : exacte aussi", 100, 99.99, [["a", -0.01, true, 9]]],
    ["100,00 € et 104,00 € : proposée avec son écart", 100, 104, [["a", 4, false, 9]]],
    ["100,00 € et 105,00 € : 5 % tout juste, proposée", 100, 105, [["a", 5, false, 9]]],
    ["100,00 € et 106,00 € : 6 %, pas proposée", 100, 106, []],
    ["100,00 € et 94,99 € : plus de 5 % en dessous, pas proposée", 100, 94.99, []],
  ])("%s", (_, m, total, attendu) => {
    expect(resume(suggestionsPour(mouvement("m", m), [facture("a", total)], [], [], AUJOURDHUI))).toEqual(attendu);
  });

  test("only invoices waiting for payment and linked to no movement, exact first then the nearest in days", () => {
    const factures = [
      facture("proche", 101, { date_emission: "2026-03-09" }),
      facture("exacte-loin", 100, { date_emission: "2026-02-01" }),
      facture("exacte-pres", 100, { date_emission: "2026-03-12" }),
      facture("en-retard", 100, { date_emission: "2026-01-05", echeance: "2026-02-04" }),
      facture("payee", 100, { statut: "payee" }),
      facture("brouillon", 100, { statut: "brouillon" }),
      facture("devis", 100, { type: "devis" }),
      facture("deja-liee", 100),
    ];
    const autres = [mouvement("x", 100, { facture_id: "deja-liee" })];
    expect(suggestionsPour(mouvement("m", 100), factures, [], autres, AUJOURDHUI).map((s) => s.id)).toEqual([
      "exacte-pres",
      "exacte-loin",
      "en-retard",
      "proche",
    ]);
  });

  test("a debit is offered the expenses of its amount to the cent, not yet linked, nearest first", () => {
    const depenses = [
      depense("loin", 54.9, "2026-02-01"),
      depense("pres", 54.91, "2026-03-11"),
      depense("autre", 56),
      depense("liee", 54.9),
    ];
    const s = suggestionsPour(mouvement("m", -54.9), [facture("a", 54.9)], depenses, [mouvement("x", -54.9, { depense_id: "liee" })]);
    expect(resume(s)).toEqual([
      ["pres", 0, true, 1],
      ["loin", 0, true, 37],
    ]);
  });
});

describe("the amounts the expenses of the debits are read between", () => {
  test.each([
    ["one debit: two cents either way", [mouvement("m", -54.9)], [[5488, 5492]]],
    [
      "debits a few cents apart share one range",
      [mouvement("a", -10), mouvement("b", -10.03), mouvement("c", -20)],
      [
        [998, 1005],
        [1998, 2002],
      ],
    ],
    [
      "credits, linked and ignored debits ask for nothing",
      [mouvement("a", 10), mouvement("b", -5, { depense_id: "d" }), mouvement("c", -6, { ignore: true })],
      [],
    ],
  ])("%s", (_, mouvements, plages) => {
    expect(plagesDesDebits(mouvements)).toEqual(plages);
  });

  test("every expense a debit is offered lies in a range, stored amounts of three decimals included", () => {
    const debits = [mouvement("a", -12.35), mouvement("b", -0.01), mouvement("c", -1999.99)];
    const montants = [12.335, 12.34, 12.345, 12.36, 12.3649, 0, 0.02, 0.005, 1999.98, 2000, 1999.985];
    const depenses = montants.map((x, i) => depense(`d${i}`, x));
    const dedans = (x: number) => plagesDesDebits(debits).some(([bas, haut]) => x >= bas / 100 && x <= haut / 100);
    const offertes = debits.flatMap((m) => suggestionsPour(m, [], depenses, debits)).map((s) => s.depense?.montant_ttc as number);
    expect(offertes.length).toBeGreaterThan(6);
    for (const x of offertes) expect(dedans(x), String(x)).toBe(true);
  });
});

test.each([
  [
    "two credits of 50,00 € and one open invoice of 50,00 €: neither is linked",
    [mouvement("m1", 50), mouvement("m2", 50)],
    [facture("a", 50)],
    [],
  ],
  ["one credit and two open invoices of 50,00 €: no link either", [mouvement("m1", 50)], [facture("a", 50), facture("b", 50)], []],
  [
    "one credit, one invoice: linked; another credit with a mere close invoice: not",
    [mouvement("m1", 50), mouvement("m2", 80), mouvement("m3", 30, { ignore: true })],
    [facture("a", 50), facture("b", 82), facture("c", 30)],
    [["m1", "a"]],
  ],
])("automatic reconciliation: %s", (_, mouvements, factures, attendu) => {
  const paires = pairesSures(mouvements, (m) => suggestionsPour(m, factures, [], mouvements));
  expect(paires.map((p) => [p.mouvement.id, p.suggestion.id])).toEqual(attendu);
});

test.each([
  ["a linked invoice shows its number", { facture_id: "a" }, "Facture F-a"],
  ["an invoice not loaded", { facture_id: "zz" }, "Facture liée"],
  ["a linked expense shows its label", { depense_id: "d" }, "Dépense Achat d"],
  ["an expense not loaded", { depense_id: "zz" }, "Dépense liée"],
  ["ignored", { ignore: true }, "Ignoré"],
  ["to reconcile", {}, "À rapprocher"],
])("label of a movement: %s", (_, champs, attendu) => {
  expect(etiquetteMouvement(mouvement("m", 1, champs), [facture("a", 1)], [depense("d", 1)])).toBe(attendu);
});

test("pill texts beyond 30 characters are cut to 29 and an ellipsis", () => {
  expect(texteCourt("Dépense Abonnement logiciel comptable")).toBe("Dépense Abonnement logiciel c…");
  expect(texteCourt("Dépense Abonnement logiciel 12")).toBe("Dépense Abonnement logiciel 12");
});

test.each([
  ["card", "Carte"],
  ["qonto_fee", "Frais"],
  ["income", "Virement reçu"],
  ["direct_debit", "Prélèvement"],
  ["inconnu", null],
])("operation type %s", (type, attendu) => expect(libelleOperation(mouvement("m", 1, { details: { type } }))).toBe(attendu));

describe("the account's balance", () => {
  const m = (id: string, date: string, solde: unknown, created_at?: string) =>
    mouvement(id, 1, { date, details: { solde_compte: solde }, created_at });

  test("a movement without a balance never sets it; a day imported twice keeps the later import", () => {
    const mouvements = [
      m("a", "2026-03-01", 100, "2026-03-01T10:00:00Z"),
      m("b", "2026-03-02", 250, "2026-03-02T08:00:00Z"),
      m("c", "2026-03-02", 180, "2026-03-02T18:00:00Z"),
      mouvement("d", 5, { date: "2026-03-03", details: { type: "card" } }),
      m("e", "2026-03-03", "12,5"),
    ];
    expect(soldesParJour(mouvements)).toEqual([
      { jour: "2026-03-01", solde: 100 },
      { jour: "2026-03-02", solde: 180 },
    ]);
    expect(soldeCompte(mouvements)).toEqual({ solde: 180, jour: "2026-03-02" });
    expect(soldeCompte([mouvement("d", 5)])).toBeNull();
  });

  test("the chart runs from the first balance or the period's start to today, carrying the balance from before", () => {
    const mouvements = [m("a", "2026-02-20", 900), m("b", "2026-03-05", 1000), m("c", "2026-03-12", 1200)];
    expect(pointsSolde(mouvements, { debut: "2026-03-01", fin: "2026-03-31" }, AUJOURDHUI)).toEqual([
      { x: "2026-03-01", y: 900 },
      { x: "2026-03-05", y: 1000 },
      { x: "2026-03-12", y: 1200 },
    ]);
    expect(pointsSolde(mouvements, { debut: "2026-01-01", fin: "2026-12-31" }, AUJOURDHUI).map((p) => p.x)).toEqual([
      "2026-02-20",
      "2026-03-05",
      "2026-03-12",
    ]);
    expect(pointsSolde(mouvements, { debut: "2026-03-06", fin: "2026-03-10" }, AUJOURDHUI)).toEqual([{ x: "2026-03-06", y: 1000 }]);
  });
});

describe("the 30-day forecast", () => {
  const releve = [mouvement("a", 1, { date: "2026-03-13", details: { solde_compte: 1000 } })];
  const charge = (champs: Partial<ChargeFixe>): ChargeFixe => ({
    id: "c",
    libelle: "Loyer",
    frequence: "mensuelle",
    debut: "2026-01-20",
    montant_ttc: 650,
    ...champs,
  });

  test.each([
    ["an invoice due in 40 days is not counted", [facture("a", 300, { echeance: "2026-04-23" })], [], { n: 0, somme: 0 }, 1000],
    ["an invoice due in 20 days counts on its due day", [facture("a", 300, { echeance: "2026-04-03" })], [], { n: 1, somme: 300 }, 1300],
    ["a late invoice counts today", [facture("a", 300, { echeance: "2026-02-01" })], [], { n: 1, somme: 300 }, 1300],
    [
      "a paid invoice, a draft and a quote are not counted",
      [facture("a", 300, { statut: "payee" }), facture("b", 300, { statut: "brouillon" }), facture("c", 300, { type: "devis" })],
      [],
      { n: 0, somme: 0 },
      1000,
    ],
    [
      "a credit note brings its invoice down to what remains",
      [facture("a", 300), facture("av", -100, { type: "avoir", liee_a: "a" })],
      [],
      { n: 1, somme: 200 },
      1200,
    ],
  ])("%s", (_, factures, charges, attendu, prevu) => {
    const p = prevoirSolde(releve, factures, charges);
    expect(p?.factures).toEqual(attendu);
    expect(p?.prevu).toBe(prevu);
  });

  test("fixed charges on each due date, the lowest point and its day", () => {
    const p = prevoirSolde(
      releve,
      [facture("a", 300, { echeance: "2026-04-05" })],
      [
        charge({}),
        charge({ id: "d", libelle: "Assurance", montant_ttc: 80, frequence: "mensuelle", debut: "2026-01-16" }),
        charge({ id: "e", fin: "2026-03-01" }),
      ],
    );
    expect(p).toEqual({
      aujourdhui: 1000,
      factures: { n: 1, somme: 300 },
      charges: { n: 2, somme: -730 },
      fin: "2026-04-13",
      prevu: 570,
      bas: { solde: 270, jour: "2026-03-20" },
    });
    expect(prevoirSolde([mouvement("x", 10)], [], [])).toBeNull();
  });
});

test("the CSV of the movements: oldest first, decimal commas, the pill and the balance after", () => {
  const mouvements = [
    mouvement("b", -54.9, {
      date: "2026-03-12",
      libelle: "CB HUILES",
      contrepartie: "Huiles du Sud",
      categorie: "Achats",
      details: { solde_compte: 945.1 },
      depense_id: "d",
    }),
    mouvement("a", 1000, { date: "2026-03-02", libelle: "VIR", contrepartie: null, categorie: null }),
  ];
  expect(lignesCsvBanque(mouvements, (m) => etiquetteMouvement(m, [], [depense("d", 54.9)]))).toEqual([
    ["Date", "Libellé", "Contrepartie", "Catégorie", "Montant", "Rapprochement", "Solde après"],
    ["2026-03-02", "VIR", "", "", "1000", "À rapprocher", ""],
    ["2026-03-12", "CB HUILES", "Huiles du Sud", "Achats", "-54,9", "Dépense Achat d", "945,1"],
  ]);
});
