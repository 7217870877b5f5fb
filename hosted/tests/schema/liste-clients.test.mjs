// The customers list as the database gives it a page at a time: each contact's purchases (shop sales
// on the shop's id, paid invoices, the shop's own counts when higher), its searched text, the tags
// most used first and the figures over the customers, each under the reader's row rules.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, ATELIER, AVEC_PLANS, plan } from "./base-essai.mjs";

const SHOP = "fa000000-0000-4000-8000-0000000000a1";
const CAISSE = "fa000000-0000-4000-8000-0000000000a2";
const FACTURE = "fa000000-0000-4000-8000-0000000000a3";
const proprietaire = (sql) => ({ qui: "proprietaire", sql });

const SEMIS = [
  proprietaire(`delete from public.contacts where entreprise_id = '${ATELIER}' returning 1`),
  proprietaire(
    `insert into public.contacts (id, entreprise_id, type, nom, societe, etiquettes, source, source_id, ` +
      `infos_boutique, created_at) values
    ('${SHOP}', '${ATELIER}', 'client', 'Élise Noël', null, '{vip,noel}', 'shopify', 'gid-7', '{"commandes": ` +
      `5, "depense": 300, "client_depuis": "2026-02-10T09:00:00Z"}', '2026-06-01T00:00:00Z'),
    ('${CAISSE}', '${ATELIER}', 'client', 'Bruno Caisse', 'Atelier Œuvre', '{vip}', null, null, ` +
      `'{"client_depuis": "pas une date"}', '2026-06-02T00:00:00Z'),
    ('${FACTURE}', '${ATELIER}', 'fournisseur', 'Zoé Facture', null, '{}', null, null, null, '2026-06-03T00:00:00Z')
    returning 1`,
  ),
  proprietaire(`insert into public.ventes (entreprise_id, source, date, brut, details) values
    ('${ATELIER}', 'shopify', '2026-05-01T10:00:00Z', 50, '{"client_id": "gid-7", "rembourse": 5}'),
    ('${ATELIER}', 'shopify', '2026-05-20T10:00:00Z', 50, '{"client_id": "gid-7"}'),
    ('${ATELIER}', 'caisse', '2026-05-21T10:00:00Z', 80, '{"client_id": "${CAISSE}"}')
    returning 1`),
  proprietaire(`insert into public.factures (entreprise_id, type, statut, numero, total_ttc, date_emission, payee_le, contact_id) values
    ('${ATELIER}', 'facture', 'payee', 'F-1', 120.5, '2026-04-01', '2026-04-15', '${FACTURE}'),
    ('${ATELIER}', 'facture', 'payee', 'F-2', 10, '2026-04-20', null, '${FACTURE}'),
    ('${ATELIER}', 'facture', 'envoyee', 'F-3', 99, '2026-04-21', null, '${FACTURE}'),
    ('${ATELIER}', 'devis', 'accepte', 'D-1', 99, '2026-04-22', null, '${FACTURE}')
    returning 1`),
];

test("each contact carries its purchases, its searched text and since when it is a customer", async () => {
  const etapes = await scenario([
    ...SEMIS,
    {
      qui: "ines",
      sql: `select nom, nom_tri, achats_n::int as n, achats_total::float8 as total, dernier_achat, client_depuis, recherche
      from public.contacts_liste where entreprise_id = '${ATELIER}' order by nom_tri`,
    },
    { qui: "hugo", sql: `select count(*)::int as n from public.contacts_liste where entreprise_id = '${ATELIER}'` },
  ]);
  const [lues, etranger] = etapes.slice(SEMIS.length);
  assert.ok(!lues.erreur, lues.erreur);
  const [bruno, elise, zoe] = lues.lignes;
  // the shop's own counts are higher than the two matched sales; the register sale is not counted
  assert.deepEqual([elise.nom_tri, elise.n, elise.total], ["elise noel", 5, 300]);
  assert.equal(new Date(elise.dernier_achat).toISOString(), "2026-05-20T10:00:00.000Z");
  assert.equal(new Date(elise.client_depuis).toISOString(), "2026-02-10T09:00:00.000Z");
  assert.match(elise.recherche, /elise noel .*vip noel/);
  // a company is the name shown and sorted; an unreadable shop date falls back to the creation
  assert.deepEqual([bruno.nom_tri, bruno.n, bruno.total, bruno.dernier_achat], ["atelier œuvre", 0, 0, null]);
  assert.equal(new Date(bruno.client_depuis).toISOString(), "2026-06-02T00:00:00.000Z");
  // two paid invoices, the later one dated by its issue
  assert.deepEqual([zoe.n, zoe.total], [2, 130.5]);
  assert.equal(new Date(zoe.dernier_achat).toISOString().slice(0, 10), "2026-04-20");
  assert.deepEqual(etranger.lignes, [{ n: 0 }]);
});

test("the tags come most used first, and only to a member", async () => {
  const etapes = await scenario([
    ...SEMIS,
    { qui: "ines", sql: `select etiquette, n::int as n from public.contacts_etiquettes('${ATELIER}')` },
    { qui: "hugo", sql: `select * from public.contacts_etiquettes('${ATELIER}')` },
  ]);
  const [lues, etranger] = etapes.slice(SEMIS.length);
  assert.deepEqual(lues.lignes, [
    { etiquette: "vip", n: 2 },
    { etiquette: "noel", n: 1 },
  ]);
  assert.equal(etranger.code, "42501", JSON.stringify(etranger));
});

test("the figures count the customers, the buyers and the new ones of each month", async () => {
  const mois = Array.from({ length: 13 }, (_, i) => new Date(Date.UTC(2025, 6 + i, 1)).toISOString());
  const appel = (qui) => ({
    qui,
    sql:
      `select public.contacts_chiffres('${ATELIER}', '2026-06-15T12:00:00Z', ` +
      `array[${mois.map((m) => `'${m}'`).join(",")}]::timestamptz[]) as f`,
  });
  const etapes = await scenario([...SEMIS, appel("ines"), appel("hugo")]);
  const [lues, etranger] = etapes.slice(SEMIS.length);
  assert.ok(!lues.erreur, lues.erreur);
  const f = lues.lignes[0].f;
  assert.deepEqual(
    [
      f.clients,
      f.clients_il_y_a_un_mois,
      f.nouveaux,
      f.precedents,
      f.acheteurs,
      f.fideles,
      Number(f.total_acheteurs),
      Number(f.achats_acheteurs),
    ],
    [2, 1, 1, 0, 1, 1, 300, 5],
  );
  assert.deepEqual(f.par_mois, [0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1]);
  assert.equal(etranger.code, "42501", JSON.stringify(etranger));
});

test("a search of the list goes through the index of the searched texts", async () => {
  const requete = `select id from public.contacts_liste where recherche ilike '%elise%'`;
  const etapes = await scenario([
    AVEC_PLANS,
    proprietaire(`select essai.executer_commande('set local enable_seqscan = off')`),
    plan(requete),
  ]);
  assert.ok(!etapes[2].erreur, etapes[2].erreur);
  assert.match(etapes[2].lignes[0].plan, /\bcontacts_recherche_complete\b/, etapes[2].lignes[0].plan);
});

test("a page in name order, as the list asks for it, reads its contacts straight from the name index", async () => {
  const requete = `select * from public.contacts_liste where entreprise_id = '${ATELIER}' and type = 'client'
    order by nom_tri asc nulls first, id asc limit 50`;
  const etapes = await scenario([
    AVEC_PLANS,
    proprietaire(`select essai.executer_commande('set local enable_seqscan = off')`),
    plan(requete, "ines"),
  ]);
  const texte = etapes[2].lignes?.[0]?.plan ?? etapes[2].erreur;
  assert.match(texte, /Index Scan using contacts_nom_tri on contacts/, texte);
  assert.doesNotMatch(texte, /Sort Key/, texte);
});
