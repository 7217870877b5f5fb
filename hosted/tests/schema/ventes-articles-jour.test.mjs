// What each article sold over the last 30 days, kept per day as the sales are written: the list's
// figures follow every insert, change and removal of a sale, start at the instant 30 days ago, stay
// under the sales' row rules, and a page of articles reads only its own articles' daily totals.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, ATELIER, AVEC_PLANS, plan } from "./base-essai.mjs";

const BAUME = "fb000000-0000-4000-8000-0000000000c1";
const TISANE = "fb000000-0000-4000-8000-0000000000c2";
const BORNE = "now() - interval '30 days'";
const proprietaire = (sql) => ({ qui: "proprietaire", sql });
const caisse = (id, date, lignes, brut, sousTotal) =>
  `('${id}', '${ATELIER}', 'caisse', ${date}, ${brut}, '${JSON.stringify({ sous_total: sousTotal, lignes })}')`;
const boutique = (id, date, produits, brut) => `('${id}', '${ATELIER}', 'shopify', ${date}, ${brut}, '${JSON.stringify({ produits })}')`;

const SEMIS = [
  proprietaire(`delete from public.ventes where entreprise_id = '${ATELIER}' returning 1`),
  proprietaire(`insert into public.produits (id, entreprise_id, type, nom, prix_ht) values
    ('${BAUME}', '${ATELIER}', 'produit', 'Baume', 10), ('${TISANE}', '${ATELIER}', 'produit', 'Tisane Été', 4) returning 1`),
  // sold at the very instant 30 days ago and a microsecond before it, a day later, today and
  // 31 days ago; by id at the register (a 10 % discount on one ticket) and by title online
  proprietaire(`insert into public.ventes (id, entreprise_id, source, date, brut, details) values
    ${caisse("t-borne", BORNE, [{ produit_id: BAUME, nom: "Baume", qte: 2, total: 20 }], 20, 20)},
    ${caisse("t-avant", `${BORNE} - interval '1 microsecond'`, [{ produit_id: BAUME, nom: "Baume", qte: 7, total: 70 }], 70, 70)},
    ${caisse(
      "t-lendemain",
      `${BORNE} + interval '1 day'`,
      [
        { produit_id: BAUME, nom: "Baume", qte: 1, total: 10 },
        { nom: "tisane ete", qte: 3, total: 12 },
      ],
      19.8,
      22,
    )},
    ${boutique("s-jour", "now()", [{ titre: "TISANE ÉTÉ", qte: 2, prix: 4.5 }], 9)},
    ${boutique("s-ancien", `now() - interval '31 days'`, [{ titre: "Tisane Été", qte: 5, prix: 4 }], 20)}
    returning 1`),
];

const chiffres = {
  qui: "ines",
  sql: `select nom, vendus_30j::float8 as vendus, round(ca_30j, 4)::float8 as ca from public.produits_liste
    where entreprise_id = '${ATELIER}' and id in ('${BAUME}', '${TISANE}') order by nom`,
};
const vendus = { qui: "ines", sql: `select (public.produits_chiffres('${ATELIER}') ->> 'vendus')::float8 as n` };
const totaux = proprietaire(
  `select count(*)::int as lignes, coalesce(sum(lignes), 0)::int as articles from public.ventes_articles_jour ` +
    `where entreprise_id = '${ATELIER}'`,
);

test("the 30 days start at the instant 30 days ago and follow every sale written, changed or removed", async () => {
  const etapes = await scenario([
    ...SEMIS,
    chiffres,
    vendus,
    // register tickets never change; online sales do: one sells more, the old one is brought to the
    // very instant 30 days ago
    proprietaire(`update public.ventes set details = jsonb_set(details, '{produits,0,qte}', '3') where id = 's-jour' returning 1`),
    proprietaire(`update public.ventes set date = ${BORNE} where id = 's-ancien' returning 1`),
    chiffres,
    // then one leaves the 30 days, one goes, and a new one names the balm by its title
    proprietaire(`update public.ventes set date = now() - interval '40 days' where id = 's-jour' returning 1`),
    proprietaire(`delete from public.ventes where id = 's-ancien' returning 1`),
    proprietaire(`insert into public.ventes (id, entreprise_id, source, date, brut, details) values
      ${boutique("s-nouveau", "now()", [{ titre: "BAUME", qte: 1, prix: 12 }], 12)} returning 1`),
    chiffres,
    vendus,
  ]);
  const lues = etapes.slice(SEMIS.length);
  for (const e of lues) assert.ok(!e.erreur, e.erreur);
  const [avant, totalAvant, , , apresChangements, , , , apresRetraits, totalApres] = lues;
  assert.deepEqual(avant.lignes, [
    { nom: "Baume", vendus: 3, ca: 29 },
    { nom: "Tisane Été", vendus: 5, ca: 19.8 },
  ]);
  assert.deepEqual(totalAvant.lignes, [{ n: 8 }]);
  assert.deepEqual(apresChangements.lignes, [
    { nom: "Baume", vendus: 3, ca: 29 },
    { nom: "Tisane Été", vendus: 11, ca: 44.3 },
  ]);
  assert.deepEqual(apresRetraits.lignes, [
    { nom: "Baume", vendus: 4, ca: 41 },
    { nom: "Tisane Été", vendus: 3, ca: 10.8 },
  ]);
  assert.deepEqual(totalApres.lignes, [{ n: 7 }]);
});

test("the daily totals add up each day's items and keep no row once its last sale is gone, the firm's own included", async () => {
  const etapes = await scenario([
    ...SEMIS,
    totaux,
    proprietaire(`delete from public.ventes where entreprise_id = '${ATELIER}' and source = 'shopify' returning 1`),
    totaux,
    proprietaire(`delete from public.entreprises where id = '${ATELIER}' returning 1`),
    totaux,
  ]);
  const [plein, retrait, sansBoutique, firme, sansFirme] = etapes.slice(SEMIS.length);
  // Baume by id on two days (two tickets on the first), the tisane by title on three: six items
  assert.deepEqual(plein.lignes, [{ lignes: 5, articles: 6 }]);
  assert.ok(!retrait.erreur && !firme.erreur, retrait.erreur ?? firme.erreur);
  assert.deepEqual(sansBoutique.lignes, [{ lignes: 3, articles: 4 }]);
  assert.deepEqual(sansFirme.lignes, [{ lignes: 0, articles: 0 }]);
});

test("the daily totals are read under the sales' rules and written by nobody but the sales", async () => {
  const lire = (qui) => ({ qui, sql: `select count(*)::int as n from public.ventes_articles_jour` });
  const etapes = await scenario([
    ...SEMIS,
    proprietaire(`update public.membres set droits = '{produits}' where user_id = 'a1000000-0000-4000-8000-000000000002' returning 1`),
    proprietaire(`insert into public.membres (entreprise_id, user_id, role, droits)
      values ('${ATELIER}', 'a1000000-0000-4000-8000-000000000002', 'membre', '{produits}') returning 1`),
    lire("ines"),
    lire("lucas"),
    lire("hugo"),
    { qui: "lucas", sql: `select vendus_30j from public.produits_liste where id = '${BAUME}'` },
    {
      qui: "ines",
      sql: `insert into public.ventes_articles_jour values ('${ATELIER}', current_date, true, '${BAUME}', 100, 1000, 1) returning 1`,
    },
    { qui: "ines", sql: `update public.ventes_articles_jour set quantite = 100 returning 1` },
    { qui: "ines", sql: `delete from public.ventes_articles_jour returning 1` },
  ]);
  const [, , admin, sansDroitDesVentes, etranger, liste, ajout, modification, retrait] = etapes.slice(SEMIS.length);
  assert.ok(admin.lignes[0].n > 0);
  assert.deepEqual(sansDroitDesVentes.lignes, [{ n: 0 }]);
  assert.deepEqual(etranger.lignes, [{ n: 0 }]);
  assert.deepEqual(liste.lignes, [{ vendus_30j: null }]);
  for (const e of [ajout, modification, retrait]) assert.equal(e.code, "42501", JSON.stringify(e));
});

test("a page of articles in name order reads its articles by index, their daily totals and the sales of one day only", async () => {
  // the list's own order: ascending with empty values first, then the id
  const requete =
    `select * from public.produits_liste where entreprise_id = '${ATELIER}' order by nom_tri asc nulls first, id ` + `asc limit 100`;
  const etapes = await scenario([
    AVEC_PLANS,
    proprietaire(`select essai.executer_commande('set local enable_seqscan = off')`),
    plan(requete, "ines"),
  ]);
  const texte = etapes[2].lignes?.[0]?.plan ?? etapes[2].erreur;
  assert.match(texte, /Index Scan using ventes_articles_jour\w* on ventes_articles_jour/, texte);
  // the articles in that order straight from their index: nothing computed for the others
  assert.match(texte, /Index Scan using produits_nom_cle on produits/, texte);
  assert.doesNotMatch(texte, /Sort Key/, texte);
  // the sales themselves only from the instant 30 days ago to the end of its day
  const ventes = texte.split("\n").filter((l, i, t) => /Index Cond/.test(l) && /on ventes v/.test(t[i - 1] ?? ""));
  assert.ok(ventes.length > 0, texte);
  for (const l of ventes) assert.match(l, /date >= .*date < /, texte);
  assert.doesNotMatch(texte, /Seq Scan on ventes\b/, texte);
});
