// The reports tab's figures summed by the database: months of invoices, sales, expenses and payouts
// with their edge cases (an invoice paid in the month but issued before, one issued in the month and
// paid after, a cancelled one, sales on either side of Paris midnight at both ends of the month,
// amounts whose sums are not exact in binary, an expense without a category, one made by a fixed
// charge, one with its receipt), against the sums of the rows that count; and what each caller may see.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, PELVARIN, UTILISATEURS } from "./base-essai.mjs";

const F = (n) => `f6000000-0000-4000-8000-00000000000${n}`;
const facture = (id, type, numero, statut, emission, payee, ttc) =>
  `('${id}', '${PELVARIN}', '${type}', '${numero}', '${statut}', '${emission}', ${payee ? `'${payee}'` : "null"}, ${ttc}, 'Lune')`;

const LIGNES = [
  {
    qui: "proprietaire",
    sql: `insert into public.factures (id, entreprise_id, type, numero, statut, date_emission, payee_le, total_ttc, client_nom) values
    ${[
      facture(F(1), "facture", "F-R-1", "payee", "2027-02-20", "2027-03-03", 120),
      facture(F(2), "facture", "F-R-2", "envoyee", "2027-03-02", null, 600),
      facture(F(3), "facture", "F-R-3", "payee", "2027-03-05", null, 35.16),
      facture(F(4), "facture", "F-R-4", "payee", "2027-03-28", "2027-04-01", 84),
      facture(F(5), "facture", "F-R-5", "annulee", "2027-03-06", null, 96),
      facture(F(6), "devis", "D-R-1", "accepte", "2027-01-15", null, 360),
    ].join(",\n")} returning 1`,
  },
  {
    qui: "proprietaire",
    sql: `insert into public.ventes (id, entreprise_id, source, date, libelle, brut, tva, frais, net) values
    ('caisse:R-1', '${PELVARIN}', 'caisse', '2027-02-28T22:30:00Z', '', 15, 2.5, 0, 15),
    ('caisse:R-2', '${PELVARIN}', 'caisse', '2027-02-28T23:30:00Z', '', 15, 2.5, 0, 15),
    ('shopify:R-3', '${PELVARIN}', 'shopify', '2027-03-10T18:40:00Z', 'Commande 1001', 35, 5.83, 1.3, 33.7),
    ('shopify:R-4', '${PELVARIN}', 'shopify', '2027-03-31T21:30:00Z', 'Commande 1002', 50, 8.33, 1.75, 48.25),
    ('shopify:R-5', '${PELVARIN}', 'shopify', '2027-03-31T22:30:00Z', 'Commande 1003', 12, 2, 2, 10),
    ('sumup:R-6', '${PELVARIN}', 'sumup', '2027-03-12T09:00:00Z', '', 10.1, 1.68, 0.2, 9.9),
    ('sumup:R-7', '${PELVARIN}', 'sumup', '2027-03-12T09:01:00Z', '', 10.1, 1.68, 0.2, 9.9),
    ('sumup:R-8', '${PELVARIN}', 'sumup', '2027-03-12T09:02:00Z', '', 10.1, 1.68, 0.2, 9.9)
    returning 1`,
  },
  {
    qui: "proprietaire",
    sql: `insert into public.depenses (entreprise_id, date, libelle, categorie, montant_ttc, tva, note, justificatif) values
    ('${PELVARIN}', '2027-02-28', 'Veille', 'Repas', 100, 20, null, null),
    ('${PELVARIN}', '2027-03-10', 'Ticket', 'Repas', 24, 4, null, null),
    ('${PELVARIN}', '2027-03-12', 'Restaurant', 'Repas', 16.5, 1.5, null, '${PELVARIN}/justificatifs/resto.pdf'),
    ('${PELVARIN}', '2027-03-25', 'Abonnement', 'Logiciels', 40, 0, 'Charge fixe · Abonnement', null),
    ('${PELVARIN}', '2027-03-31', 'Sans catégorie', null, 10, 0, '', null),
    ('${PELVARIN}', '2027-04-01', 'Lendemain', 'Repas', 50, 10, null, null)
    returning 1`,
  },
  {
    qui: "proprietaire",
    sql: `insert into public.versements_recus (entreprise_id, cle, recu_le, montant) values
    ('${PELVARIN}', 'impact:2027-03-15', '2027-03-15', 70), ('${PELVARIN}', 'impact:2027-04-02', '2027-04-02', 30) returning 1`,
  },
];

const MOIS = `e => '${PELVARIN}', debut => '2027-01-15', fin => '2027-04-10'`;
const MARS = `e => '${PELVARIN}', mois => '2027-03-17'`;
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

// Summed by hand. March: F-R-1 (issued in February, paid on 3 March) and F-R-3 (paid on its issue
// day); the shop's sales of 10 March and of 23:30 on 31 March in Paris (not that of 00:30 on
// 1 April); the payout of 15 March. April: F-R-4, the shop's sale of 1 April, the payout of 2 April.
const ARRIVE_MARS = 120 + 35.16 + 33.7 + 70 + 48.25;
// The month of the firm's earliest row, the seed's included, read straight from the tables: of
// every row, then of the sales alone.
const PREMIER = {
  qui: "proprietaire",
  sql:
    `select to_char(least(
    (select min(date_emission) from public.factures where entreprise_id = '${PELVARIN}'),
    (select min(date) from public.depenses where entreprise_id = '${PELVARIN}'),
    (select min((date at time zone 'Europe/Paris')::date) from public.ventes where entreprise_id = '${PELVARIN}')), 'YYYY-MM') as premier,
  (select to_char(min((date at time zone 'Europe/Paris')::date), 'YYYY-MM') from public.ventes where ` +
    `entreprise_id = '${PELVARIN}') as premiere_vente`,
};
const RAPPORTS_MOIS = {
  premier: "2027-01",
  mois: [
    { mois: "2027-01", arrive: 0 },
    { mois: "2027-02", arrive: 0 },
    { mois: "2027-03", arrive: 307.11 },
    { mois: "2027-04", arrive: 124 },
  ],
};
const RAPPORT_MARS = {
  // Newest sale first: the shop (31 March), the terminal (12 March), the register (00:30 on 1 March).
  gagne: [
    { source: "shopify", brut: 85, frais: 3.05, net: 81.95, nb: 2 },
    { source: "sumup", brut: 30.3, frais: 0.6, net: 29.7, nb: 3 },
    { source: "caisse", brut: 15, frais: 0, net: 15, nb: 1 },
  ],
  payees: { total: 155.16, nb: 2 },
  depenses: [
    { categorie: "Repas", montant: 40.5, nb: 2 },
    { categorie: "Logiciels", montant: 40, nb: 1 },
    { categorie: "Autre", montant: 10, nb: 1 },
  ],
  encaissements: [
    { date: "2027-03-03", genre: "facture", cle: F(1), libelle: "Facture F-R-1 · Lune", montant: 120 },
    { date: "2027-03-05", genre: "facture", cle: F(3), libelle: "Facture F-R-3 · Lune", montant: 35.16 },
    { date: "2027-03-10", genre: "vente", cle: "shopify:R-3", libelle: "Commande 1001", montant: 33.7 },
    { date: "2027-03-15", genre: "versement", cle: "impact:2027-03-15", libelle: null, montant: 70 },
    { date: "2027-03-31", genre: "vente", cle: "shopify:R-4", libelle: "Commande 1002", montant: 48.25 },
  ],
  // The fixed charge's expense and the one with its receipt are not listed.
  sans_justificatif: { n: 2, libelles: ["Sans catégorie", "Ticket"] },
};

test("each month arrived is the sum of its rows, as the money-arrived figure of the month sums them", async () => {
  const etapes = await scenario([
    ...LIGNES,
    appel("nora", `compta_rapports_mois(${MOIS})`),
    appel("nora", `compta_encaisse(e => '${PELVARIN}', debut => '2027-03-01', fin => '2027-03-31')`),
    PREMIER,
  ]);
  const r = valeur(etapes[LIGNES.length]);
  assert.deepEqual(r, { ...RAPPORTS_MOIS, premier: etapes[LIGNES.length + 2].lignes[0].premier });
  assert.equal(r.mois[2].arrive, Math.round(ARRIVE_MARS * 100) / 100);
  assert.equal(valeur(etapes[LIGNES.length + 1]), r.mois[2].arrive);
});

test("a month's report: sales per source, paid invoices, expenses per category, the arrived lines, the missing receipts", async () => {
  const etapes = await scenario([...LIGNES, appel("nora", `compta_rapport(${MARS})`)]);
  for (const etape of etapes.slice(0, LIGNES.length)) assert.ok(!etape.erreur, etape.erreur);
  const r = valeur(etapes[LIGNES.length]);
  assert.deepEqual(r, RAPPORT_MARS);
  const arrive = r.encaissements.reduce((t, l) => t + Math.round(l.montant * 100), 0) / 100;
  assert.equal(arrive, RAPPORTS_MOIS.mois[2].arrive);
});

test("the months from that of the first day to that of the last, both whole", async () => {
  const etapes = await scenario([
    appel("nora", `compta_rapports_mois(e => '${PELVARIN}', debut => '2027-12-31', fin => '2028-01-01')`),
    appel("nora", `compta_rapports_mois(e => '${PELVARIN}', debut => '2027-03-31', fin => '2027-03-01')`),
  ]);
  assert.deepEqual(
    etapes.map((etape) => valeur(etape).mois),
    [
      [
        { mois: "2027-12", arrive: 0 },
        { mois: "2028-01", arrive: 0 },
      ],
      [{ mois: "2027-03", arrive: 0 }],
    ],
  );
});

test("each caller sees the figures of what the row rules let them read", async () => {
  const rien = { gagne: [], payees: { total: 0, nb: 0 }, depenses: [], encaissements: [], sans_justificatif: { n: 0, libelles: [] } };
  const cas = [
    [
      "a member without the finance nor the register right",
      "{planning}",
      { premier: null, mois: RAPPORTS_MOIS.mois.map((m) => ({ ...m, arrive: 0 })) },
      rien,
    ],
    [
      "a member with the register right only: the sales, nothing else",
      "{caisse}",
      {
        premier: "2027-02",
        mois: [
          { mois: "2027-01", arrive: 0 },
          { mois: "2027-02", arrive: 0 },
          { mois: "2027-03", arrive: 81.95 },
          { mois: "2027-04", arrive: 10 },
        ],
      },
      { ...rien, gagne: RAPPORT_MARS.gagne, encaissements: RAPPORT_MARS.encaissements.filter((l) => l.genre === "vente") },
    ],
  ];
  for (const [description, droitsLucas, mois, rapport] of cas) {
    const etapes = await scenario([
      ...LIGNES,
      droits(droitsLucas),
      appel("lucas", `compta_rapports_mois(${MOIS})`),
      appel("lucas", `compta_rapport(${MARS})`),
      PREMIER,
    ]);
    const { premiere_vente: premiereVente } = etapes[LIGNES.length + 3].lignes[0];
    assert.deepEqual(valeur(etapes[LIGNES.length + 1]), { ...mois, premier: mois.premier && premiereVente }, description);
    assert.deepEqual(valeur(etapes[LIGNES.length + 2]), rapport, description);
  }
  for (const f of [`compta_rapports_mois(${MOIS})`, `compta_rapport(${MARS})`]) {
    const [autre] = await scenario([appel("ines", f)]);
    assert.match(autre.erreur ?? "", /ne fais pas partie/, `${f}, a member of another firm`);
    const [anonyme] = await scenario([appel("anon", f)]);
    assert.equal(anonyme.code, "42501", `${f}, anonymous`);
  }
});
