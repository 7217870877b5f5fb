// The finance overview's figures summed by the database: a month of invoices, credit notes, sales
// and expenses with their edge cases (an invoice paid in the month but issued before, credit notes of
// paid and unpaid invoices, drafts and cancelled documents, two VAT rates, a sale marked unpaid, sales
// on either side of Paris midnight at both ends of the month, an expense made from a fixed charge),
// against the sums of the rows that count; and what each caller may see.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, PELVARIN, UTILISATEURS } from "./base-essai.mjs";

const CHARGE = "c5000000-0000-4000-8000-000000000001";
const F = (n) => `f5000000-0000-4000-8000-00000000000${n}`;

const facture = (id, type, numero, statut, emission, payee, ht, tva, ttc, liee = null, echeance = null) =>
  `('${id}', '${PELVARIN}', '${type}', '${numero}', '${statut}', '${emission}', ` +
  `${payee ? `'${payee}'` : "null"}, ${ht}, ${tva}, ${ttc}, ${liee ? `'${liee}'` : "null"}, ` +
  `${echeance ? `'${echeance}'` : "null"}, 'Lune')`;

const MOIS = [
  {
    qui: "proprietaire",
    sql:
      `insert into public.factures (id, entreprise_id, type, numero, statut, date_emission, payee_le, total_ht, ` +
      `total_tva, total_ttc, liee_a, echeance, client_nom) values
    ${[
      facture(F(1), "facture", "F-M-1", "payee", "2027-02-20", "2027-03-03", 100, 20, 120),
      facture(F(2), "facture", "F-M-2", "envoyee", "2027-03-02", null, 500, 100, 600, null, "2027-03-10"),
      facture(F(3), "facture", "F-M-3", "payee", "2027-03-05", null, 33.33, 1.83, 35.16),
      facture(F(4), "facture", "F-M-4", "payee", "2027-03-28", "2027-04-01", 70, 14, 84),
      facture(F(5), "facture", "F-M-5", "annulee", "2027-03-06", null, 80, 16, 96),
      facture(F(6), "facture", "F-M-6", "envoyee", "2027-03-20", null, 40, 8, 48),
      facture(F(7), "avoir", "A-M-1", "envoyee", "2027-03-04", null, -10, -2, -12, F(1)),
      facture(F(8), "avoir", "A-M-2", "envoyee", "2027-03-04", null, -50, -10, -60, F(2)),
      facture(F(9), "avoir", "A-M-3", "brouillon", "2027-03-04", null, -5, -1, -6, F(1)),
    ].join(",\n")},
    ('f5000000-0000-4000-8000-000000000010', '${PELVARIN}', 'avoir', 'A-M-4', 'envoyee', '2027-03-06', null, ` +
      `-80, -16, -96, '${F(5)}', null, 'Lune'),
    ('f5000000-0000-4000-8000-000000000011', '${PELVARIN}', 'avoir', 'A-M-5', 'brouillon', '2027-03-21', null, ` +
      `-8, -1.6, -9.6, '${F(6)}', null, 'Lune'),
    ('f5000000-0000-4000-8000-000000000012', '${PELVARIN}', 'devis', 'D-M-1', 'accepte', '2027-03-07', null, ` +
      `300, 60, 360, null, null, 'Lune')
    returning 1`,
  },
  {
    qui: "proprietaire",
    sql: `insert into public.ventes (id, entreprise_id, source, date, brut, tva, frais, net, details) values
    ('caisse:M-1', '${PELVARIN}', 'caisse', '2027-02-28T22:30:00Z', 15, 2.5, 0, 15, '{}'),
    ('caisse:M-2', '${PELVARIN}', 'caisse', '2027-02-28T23:30:00Z', 15, 2.5, 0, 15, '{}'),
    ('shopify:M-3', '${PELVARIN}', 'shopify', '2027-03-10T18:40:00Z', 35, 5.83, 1.3, 33.7, '{}'),
    ('shopify:M-4', '${PELVARIN}', 'shopify', '2027-03-11T09:05:00Z', 50, 8.33, 1.75, 48.25, '{"paye": false}'),
    ('caisse:M-5', '${PELVARIN}', 'caisse', '2027-03-31T21:30:00Z', 15, 2.5, 0, 15, '{}'),
    ('caisse:M-6', '${PELVARIN}', 'caisse', '2027-03-31T22:30:00Z', 15, 2.5, 0, 15, '{}')
    returning 1`,
  },
  {
    qui: "proprietaire",
    sql: `insert into public.charges_fixes (id, entreprise_id, libelle, categorie, montant_ttc, tva, frequence, debut)
    values ('${CHARGE}', '${PELVARIN}', 'Abonnement', 'Logiciels', 12, 2, 'mensuelle', '2027-01-25') returning 1`,
  },
  {
    qui: "proprietaire",
    sql: `insert into public.depenses (entreprise_id, date, libelle, categorie, montant_ttc, tva, charge_id) values
    ('${PELVARIN}', '2027-02-28', 'Veille', 'Repas', 100, 20, null),
    ('${PELVARIN}', '2027-03-10', 'Ticket', 'Repas', 24, 4, null),
    ('${PELVARIN}', '2027-03-25', 'Abonnement', 'Logiciels', 12, 2, '${CHARGE}'),
    ('${PELVARIN}', '2027-03-31', 'Sans catégorie', null, 10, 0, null),
    ('${PELVARIN}', '2027-04-01', 'Lendemain', 'Repas', 50, 10, null)
    returning 1`,
  },
  {
    qui: "proprietaire",
    sql: `insert into public.versements_recus (entreprise_id, cle, recu_le, montant) values
    ('${PELVARIN}', 'impact:2027-03-15', '2027-03-15', 70), ('${PELVARIN}', 'impact:2027-04-02', '2027-04-02', 30) returning 1`,
  },
];

const MARS = `e => '${PELVARIN}', debut => '2027-03-01', fin => '2027-03-31'`;
const appel = (qui, f) => ({ qui, sql: `select public.${f} as resultat` });
const valeur = (etape) => {
  assert.ok(!etape.erreur, etape.erreur);
  return etape.lignes[0].resultat;
};
const droits = (droitsLucas) => ({
  qui: "proprietaire",
  sql:
    `update public.membres set droits = '${droitsLucas}' where user_id = '${UTILISATEURS.lucas}' and entreprise_id ` +
    `= '${PELVARIN}' returning 1`,
});

// The rows of March that count, summed by hand: invoices F1 (paid on 3 March, issued in February) and
// F3 (5.5 % VAT, paid on its issue day); credit note A1 of the paid F1 (A2 is of the unpaid F2, A3 a
// draft, A4 cancels the cancelled F5); register sales at 00:30 on 1 March and 23:30 on 31 March in
// Paris, the paid shop sale; expenses of 10, 25 and 31 March.
const BILAN_MARS = {
  factures_ht: 133.33,
  factures_tva: 21.83,
  factures_ttc: 155.16,
  n_factures: 2,
  avoirs_ht: -10,
  avoirs_tva: -2,
  avoirs_ttc: -12,
  ventes_brut: 65,
  ventes_tva: 10.83,
  ventes_frais: 1.3,
  ventes_ht: 52.87,
  n_ventes: 3,
  depenses_ht: 30,
  charges_ht: 10,
  tva_deductible: 6,
  depenses_ttc: 46,
  n_depenses: 3,
  recettes_ht: 176.2,
  tva_collectee: 30.66,
  encaisse_ttc: 208.16,
  resultat: 136.2,
  // Payout 70, paid invoices tax included 155.16, shop sales net whether paid out or not 33.70 + 48.25.
  encaisse: 307.11,
  recettes_jours: [
    { jour: "2027-03-01", montant: 12.5 },
    { jour: "2027-03-03", montant: 100 },
    { jour: "2027-03-04", montant: -10 },
    { jour: "2027-03-05", montant: 33.33 },
    { jour: "2027-03-10", montant: 27.87 },
    { jour: "2027-03-31", montant: 12.5 },
  ],
  depenses_jours: [
    { jour: "2027-03-10", montant: 20 },
    { jour: "2027-03-25", montant: 10 },
    { jour: "2027-03-31", montant: 10 },
  ],
  sources: [
    { source: "caisse", payee: true, montant: 25 },
    { source: "shopify", payee: true, montant: 27.87 },
    { source: "shopify", payee: false, montant: 39.92 },
  ],
  categories: [
    { categorie: "Autre", montant: 10 },
    { categorie: "Logiciels", montant: 10 },
    { categorie: "Repas", montant: 20 },
  ],
};

const VIDE = {
  factures_ht: 0,
  factures_tva: 0,
  factures_ttc: 0,
  n_factures: 0,
  avoirs_ht: 0,
  avoirs_tva: 0,
  avoirs_ttc: 0,
  ventes_brut: 0,
  ventes_tva: 0,
  ventes_frais: 0,
  ventes_ht: 0,
  n_ventes: 0,
  depenses_ht: 0,
  charges_ht: 0,
  tva_deductible: 0,
  depenses_ttc: 0,
  n_depenses: 0,
  recettes_ht: 0,
  tva_collectee: 0,
  encaisse_ttc: 0,
  resultat: 0,
  encaisse: 0,
  recettes_jours: [],
  depenses_jours: [],
  sources: [],
  categories: [],
};

test("the result of a month is the sum of the rows that count in it, to the cent", async () => {
  const etapes = await scenario([...MOIS, appel("nora", `compta_bilan(${MARS})`), appel("nora", `compta_encaisse(${MARS})`)]);
  assert.deepEqual(valeur(etapes[MOIS.length]), BILAN_MARS);
  assert.equal(valeur(etapes[MOIS.length + 1]), BILAN_MARS.encaisse);
});

test("the days of a period are those of Paris: a sale counts on its French calendar day", async () => {
  const jour = (debut, fin) => appel("nora", `compta_bilan(e => '${PELVARIN}', debut => '${debut}', fin => '${fin}')`);
  const etapes = await scenario([...MOIS, jour("2027-02-28", "2027-02-28"), jour("2027-04-01", "2027-04-01")]);
  const [veille, lendemain] = etapes.slice(MOIS.length).map(valeur);
  assert.deepEqual(
    [veille.n_ventes, veille.ventes_brut, veille.depenses_ht],
    [1, 15, 80],
    "23:30 on 28 February in Paris is still February",
  );
  assert.deepEqual(
    [lendemain.n_ventes, lendemain.factures_ht, lendemain.depenses_ht],
    [1, 70, 40],
    "00:30 on 1 April in Paris, summer time",
  );
});

test("what customers owe: each sent invoice less its counting credit notes; whether the firm has anything yet", async () => {
  const etapes = await scenario([...MOIS, appel("nora", `compta_a_encaisser(e => '${PELVARIN}')`)]);
  const r = valeur(etapes[MOIS.length]);
  assert.deepEqual(
    r.factures.map((f) => [f.numero, f.statut, f.echeance, f.total_ttc, f.reste]),
    [
      ["F-M-2", "envoyee", "2027-03-10", 600, 540],
      ["F-M-6", "envoyee", null, 48, 48],
    ],
  );
  assert.deepEqual([r.documents, r.depenses, r.ventes], [true, true, true]);
});

const resume = (aujourdhui, horizon, premieres = 6) =>
  `compta_a_encaisser_resume(e => '${PELVARIN}', aujourdhui => '${aujourdhui}', horizon => '${horizon}', premieres => ${premieres})`;

test(
  "what customers owe in short: the sums and counts over every sent invoice, the money due by " + "the horizon, the first due late first",
  async () => {
    const cas = [
      // [description, today, horizon, shown, total, waiting, late, in, first shown]
      ["before any due day, the horizon before the undated invoice", "2027-03-05", "2027-03-15", 6, 588, 2, 0, 540, ["F-M-2"]],
      ["F-M-2 late, both due by the horizon", "2027-03-11", "2027-04-10", 6, 588, 2, 1, 588, ["F-M-2", "F-M-6"]],
      ["the undated invoice falls due on its issue day, the dated one on its due day", "2027-03-01", "2027-03-09", 6, 588, 2, 0, 0, []],
      ["only the first shown, the sums over both", "2027-03-21", "2027-04-20", 1, 588, 2, 1, 588, ["F-M-2"]],
    ];
    const etapes = await scenario([...MOIS, ...cas.map(([, jour, horizon, n]) => appel("nora", resume(jour, horizon, n)))]);
    cas.forEach(([description, , , , reste, nombre, enRetard, entrees, premieres], i) => {
      const r = valeur(etapes[MOIS.length + i]);
      assert.deepEqual(
        [Number(r.reste), r.nombre, r.en_retard, Number(r.entrees), Number(r.sorties), r.premieres.map((f) => f.numero)],
        [reste, nombre, enRetard, entrees, 0, premieres],
        description,
      );
      assert.deepEqual([r.documents, r.depenses, r.ventes], [true, true, true], description);
    });
    const [premiere] = valeur(etapes[MOIS.length + 1]).premieres;
    assert.deepEqual(
      [premiere.statut, premiere.client_nom, premiere.date_emission, premiere.echeance, Number(premiere.total_ttc), Number(premiere.reste)],
      ["envoyee", "Lune", "2027-03-02", "2027-03-10", 600, 540],
    );
    const [trop] = await scenario([appel("nora", resume("2027-03-11", "2027-04-10", 101))]);
    assert.equal(trop.code, "22023");
  },
);

test("each caller sees the figures of what the row rules let them read", async () => {
  const cas = [
    [
      "a member without the finance nor the register right",
      "{planning}",
      VIDE,
      { factures: [], documents: false, depenses: false, ventes: false },
    ],
    [
      "a member with the register right only: the sales, nothing else",
      "{caisse}",
      {
        ...VIDE,
        ventes_brut: 65,
        ventes_tva: 10.83,
        ventes_frais: 1.3,
        ventes_ht: 52.87,
        n_ventes: 3,
        recettes_ht: 52.87,
        tva_collectee: 10.83,
        encaisse_ttc: 65,
        resultat: 52.87,
        encaisse: 81.95,
        sources: BILAN_MARS.sources,
        recettes_jours: [
          { jour: "2027-03-01", montant: 12.5 },
          { jour: "2027-03-10", montant: 27.87 },
          { jour: "2027-03-31", montant: 12.5 },
        ],
      },
      { factures: [], documents: false, depenses: false, ventes: true },
    ],
  ];
  for (const [description, droitsLucas, bilan, attente] of cas) {
    const etapes = await scenario([
      ...MOIS,
      droits(droitsLucas),
      appel("lucas", `compta_bilan(${MARS})`),
      appel("lucas", `compta_a_encaisser(e => '${PELVARIN}')`),
      appel("lucas", resume("2027-03-11", "2027-04-10")),
    ]);
    assert.deepEqual(valeur(etapes[MOIS.length + 1]), bilan, description);
    assert.deepEqual(valeur(etapes[MOIS.length + 2]), attente, description);
    const { premieres, reste, nombre, documents, depenses, ventes } = valeur(etapes[MOIS.length + 3]);
    assert.deepEqual(
      { factures: premieres, documents, depenses, ventes, reste: Number(reste), nombre },
      { ...attente, reste: attente.factures.reduce((t, f) => t + f.reste, 0), nombre: attente.factures.length },
      `${description}, in short`,
    );
  }
  for (const f of [
    `compta_bilan(${MARS})`,
    `compta_encaisse(${MARS})`,
    `compta_a_encaisser(e => '${PELVARIN}')`,
    resume("2027-03-11", "2027-04-10"),
  ]) {
    const [autre] = await scenario([appel("ines", f)]);
    assert.match(autre.erreur ?? "", /ne fais pas partie/, `${f}, a member of another firm`);
    const [anonyme] = await scenario([appel("anon", f)]);
    assert.equal(anonyme.code, "42501", `${f}, anonymous`);
  }
});
