// The dashboard's key figures counted by the database: expenses of a span, sent invoices and the late
// ones, customers and the new ones, against the rows they count; and what each caller may see.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, PELVARIN, UTILISATEURS } from "./base-essai.mjs";

const LIGNES = [
  {
    qui: "proprietaire",
    sql: `insert into public.depenses (entreprise_id, date, libelle, montant_ttc, tva) values
    ('${PELVARIN}', '2027-02-28', 'Veille', 100, 20), ('${PELVARIN}', '2027-03-01', 'Premier jour', 24, 4),
    ('${PELVARIN}', '2027-03-31', 'Dernier jour', 12.5, 2.08), ('${PELVARIN}', '2027-04-01', 'Lendemain', 50, 10) returning 1`,
  },
  {
    qui: "proprietaire",
    sql: `insert into public.factures (entreprise_id, type, numero, statut, date_emission, echeance, total_ttc) values
    ('${PELVARIN}', 'facture', 'F-A-1', 'envoyee', '2027-02-01', '2027-03-10', 600),
    ('${PELVARIN}', 'facture', 'F-A-2', 'envoyee', '2027-03-01', null, 48.4),
    ('${PELVARIN}', 'facture', 'F-A-3', 'envoyee', '2027-03-01', '2027-03-15', 30),
    ('${PELVARIN}', 'facture', 'F-A-4', 'payee', '2027-02-01', '2027-03-01', 70),
    ('${PELVARIN}', 'facture', 'F-A-5', 'brouillon', '2027-02-01', '2027-03-01', 80),
    ('${PELVARIN}', 'devis', 'D-A-1', 'envoyee', '2027-02-01', '2027-03-01', 90) returning 1`,
  },
  {
    qui: "proprietaire",
    sql: `insert into public.contacts (entreprise_id, type, nom, infos_boutique) values
    ('${PELVARIN}', 'client', 'Client de la boutique', '{"client_depuis": "2027-03-05T10:00:00Z"}'),
    ('${PELVARIN}', 'client', 'Client d''avant mars', '{"client_depuis": "2027-02-28T22:30:00Z"}'),
    ('${PELVARIN}', 'client', 'Date illisible', '{"client_depuis": "hier"}'),
    ('${PELVARIN}', 'fournisseur', 'Fournisseur', '{"client_depuis": "2027-03-05T10:00:00Z"}') returning 1`,
  },
];

const appel = (qui, f) => ({ qui, sql: `select public.${f} as resultat` });
const valeur = (etape) => {
  assert.ok(!etape.erreur, etape.erreur);
  return etape.lignes[0].resultat;
};
const DEPENSES = `accueil_depenses(e => '${PELVARIN}', debut => '2027-03-01', fin => '2027-03-31')`;
const ATTENTE = `accueil_a_encaisser(e => '${PELVARIN}', aujourdhui => '2027-03-15')`;
// March 2027 in Paris: from 00:00 on 1 March (23:00 UTC the day before) to 00:00 on 1 April (summer time).
const CLIENTS = `accueil_clients(e => '${PELVARIN}', de => '2027-02-28T23:00:00Z', a => '2027-03-31T22:00:00Z')`;

test("each key figure is the sum or count of the rows it covers", async () => {
  const etapes = await scenario([
    ...LIGNES,
    appel("nora", DEPENSES),
    appel("nora", ATTENTE),
    appel("nora", CLIENTS),
    { qui: "nora", sql: `select count(*)::int as n from public.contacts where entreprise_id = '${PELVARIN}' and type = 'client'` },
  ]);
  const [depenses, attente, clients] = etapes.slice(LIGNES.length, LIGNES.length + 3).map(valeur);
  const [{ n }] = etapes[LIGNES.length + 3].lignes;
  assert.equal(depenses, 36.5, "the expenses of 1 and 31 March, not those of the days around");
  assert.deepEqual(
    attente,
    { n: 3, total: 678.4, n_retard: 1, total_retard: 600 },
    "sent invoices; due today is not late yet; a sent quote is no invoice",
  );
  assert.deepEqual(clients, { total: n, nouveaux: 1 }, "customers since the shop says March in Paris; an unreadable date is no new one");
});

test("each caller sees the figures of what the row rules let them read", async () => {
  const etapes = await scenario([
    ...LIGNES,
    {
      qui: "proprietaire",
      sql:
        `update public.membres set droits = '{planning}' where user_id = '${UTILISATEURS.lucas}' and entreprise_id = ` +
        `'${PELVARIN}' returning 1`,
    },
    appel("lucas", DEPENSES),
    appel("lucas", ATTENTE),
    appel("lucas", CLIENTS),
  ]);
  assert.deepEqual(etapes.slice(LIGNES.length + 1).map(valeur), [
    0,
    { n: 0, total: 0, n_retard: 0, total_retard: 0 },
    { total: 0, nouveaux: 0 },
  ]);
  for (const f of [DEPENSES, ATTENTE, CLIENTS]) {
    const [autre] = await scenario([appel("ines", f)]);
    assert.match(autre.erreur ?? "", /ne fais pas partie/, `${f}, a member of another firm`);
    const [anonyme] = await scenario([appel("anon", f)]);
    assert.equal(anonyme.code, "42501", `${f}, anonymous`);
  }
});
