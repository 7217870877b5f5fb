// The catalogue list as the database gives it a page at a time: each article's status rank, price
// with VAT, margin, stock marks, variants and last 30 days' sales, its searched text kept up to date
// with its variants, and the key figures, each under the reader's row rules.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, litteral, ATELIER, AVEC_PLANS, plan } from "./base-essai.mjs";

const BOUGIE = "fb000000-0000-4000-8000-0000000000b1";
const SAVON = "fb000000-0000-4000-8000-0000000000b2";
const MASSAGE = "fb000000-0000-4000-8000-0000000000b3";
const THE = "fb000000-0000-4000-8000-0000000000b4";
const proprietaire = (sql) => ({ qui: "proprietaire", sql });
const ilYa = (jours) => `now() - interval '${jours} days'`;

const SEMIS = [
  proprietaire(`delete from public.produits where entreprise_id = '${ATELIER}' returning 1`),
  proprietaire(
    `insert into public.produits (id, entreprise_id, type, nom, reference, categorie, prix_ht, tva, cout_ht, ` +
      `stock, seuil_alerte, actif, disponible) values
    ('${BOUGIE}', '${ATELIER}', 'produit', 'Bougie Été', 'BG-1', 'Déco', 10, 20, 4, 3, 3, true, null),
    ('${SAVON}', '${ATELIER}', 'produit', 'Savon', 'SV', '', 5, 5.5, null, 0, null, true, null),
    ('${MASSAGE}', '${ATELIER}', 'prestation', 'Massage', null, 'Soins', 50, 20, null, null, null, true, null),
    ('${THE}', '${ATELIER}', 'produit', 'Thé', null, 'Déco', 8, 5.5, 2, 7, 2, false, null)
    returning 1`,
  ),
  proprietaire(`insert into public.produit_variantes (entreprise_id, produit_id, nom, sku, code_barres, ordre) values
    ('${ATELIER}', '${SAVON}', 'Lavande', 'SV-1', '3760001234567', 1),
    ('${ATELIER}', '${SAVON}', 'Rose', 'SV-2', '', 2)
    returning 1`),
  // a register ticket with a 10 % discount naming the candle by its id, a shop order naming the soap by
  // its title in other letters (one item priced, one without price taking what the sale made beyond it),
  // and a sale older than 30 days
  proprietaire(
    `insert into public.ventes (entreprise_id, source, date, brut, details) values
    ('${ATELIER}', 'caisse', ${ilYa(2)}, 27, '{"sous_total": 30, "lignes": [{"produit_id": "${BOUGIE}", "nom": ` +
      `"Bougie Été", "qte": 2, "total": 24}, {"nom": "savon", "qte": 1, "total": 6}]}'),
    ('${ATELIER}', 'shopify', ${ilYa(3)}, 40, '{"produits": [{"titre": "Bougie ÉTÉ", "qte": 1, "prix": 12}, ` +
      `{"titre": "SAVON"}, {"titre": "Savon", "qte": 3}]}'),
    ('${ATELIER}', 'shopify', ${ilYa(40)}, 99, '{"produits": [{"titre": "Savon", "qte": 9, "prix": 11}]}')
    returning 1`,
  ),
];

const COLONNES = `nom, nom_tri, categorie_tri, statut_rang, stock_bas, epuise, a_surveiller, stock_tri::float8 as stock_tri,
  prix_ttc::float8 as prix_ttc, marge_ht::float8 as marge_ht, variantes_n::int as variantes_n,
  vendus_30j::float8 as vendus, round(ca_30j, 2)::float8 as ca, recherche`;

test("each article carries its status, prices, stock marks, variants and what it sold over 30 days", async () => {
  const etapes = await scenario([
    ...SEMIS,
    { qui: "ines", sql: `select ${COLONNES} from public.produits_liste where entreprise_id = '${ATELIER}' order by nom_tri` },
    { qui: "hugo", sql: `select count(*)::int as n from public.produits_liste where entreprise_id = '${ATELIER}'` },
  ]);
  const [lues, etranger] = etapes.slice(SEMIS.length);
  assert.ok(!lues.erreur, lues.erreur);
  const [bougie, massage, savon, the] = lues.lignes;
  // stock 3 at threshold 3 is low; register lines net of the discount, the shop's item by its title
  assert.deepEqual(
    [
      bougie.nom_tri,
      bougie.categorie_tri,
      bougie.statut_rang,
      bougie.stock_bas,
      bougie.epuise,
      bougie.a_surveiller,
      bougie.stock_tri,
      bougie.prix_ttc,
      bougie.marge_ht,
      bougie.variantes_n,
      bougie.vendus,
      bougie.ca,
    ],
    ["bougie ete", "1deco", 1, true, false, true, 3, 12, 6, 0, 3, 33.6],
  );
  // sold out at 0 with no threshold; its variants are searched; a register line named "savon" and the
  // shop's items without price share what the sale made beyond the priced one: 3 + 1 items for 28 €
  assert.deepEqual(
    [
      savon.categorie_tri,
      savon.statut_rang,
      savon.stock_bas,
      savon.epuise,
      savon.a_surveiller,
      savon.marge_ht,
      savon.variantes_n,
      savon.vendus,
      savon.ca,
    ],
    ["2", 0, false, true, true, null, 2, 5, 33.4],
  );
  assert.match(savon.recherche, /^savon sv .*lavande sv-1 3760001234567 rose sv-2/);
  // a service without stock; an archived article comes last in rank and is never watched
  assert.deepEqual([massage.statut_rang, massage.stock_tri, massage.vendus, massage.ca], [3, -1, null, null]);
  assert.deepEqual([the.statut_rang, the.a_surveiller, the.stock_bas], [4, false, false]);
  assert.deepEqual(etranger.lignes, [{ n: 0 }]);
});

test("the searched text follows the variants as they are added, changed and removed", async () => {
  const texte = { qui: "ines", sql: `select recherche from public.produits_liste where id = '${SAVON}'` };
  const etapes = await scenario([
    ...SEMIS,
    {
      qui: "ines",
      sql: `update public.produit_variantes set code_barres = '999888' where produit_id = '${SAVON}' and nom = 'Rose' returning 1`,
    },
    texte,
    { qui: "ines", sql: `delete from public.produit_variantes where produit_id = '${SAVON}' and nom = 'Lavande' returning 1` },
    texte,
  ]);
  const [change, apresChange, retrait, apresRetrait] = etapes.slice(SEMIS.length);
  assert.ok(!change.erreur && !retrait.erreur, change.erreur ?? retrait.erreur);
  assert.match(apresChange.lignes[0].recherche, /lavande sv-1 3760001234567 rose sv-2 999888/);
  assert.equal(apresRetrait.lignes[0].recherche, "savon sv  rose sv-2 999888");
});

test("the key figures count the catalogue and name its most used categories, only to a member", async () => {
  const appel = (qui) => ({ qui, sql: `select public.produits_chiffres('${ATELIER}') as f` });
  const etapes = await scenario([...SEMIS, appel("ines"), appel("hugo")]);
  const [lues, etranger] = etapes.slice(SEMIS.length);
  assert.ok(!lues.erreur, lues.erreur);
  const f = lues.lignes[0].f;
  assert.deepEqual(
    [
      f.produits,
      f.prestations,
      f.en_vente,
      f.epuises,
      f.stock_bas,
      Number(f.valeur_stock),
      f.sans_prix_achat,
      Number(f.vendus),
      f.categories,
    ],
    [3, 1, 2, 1, 1, 26, 0, 8, ["Déco"]],
  );
  assert.equal(etranger.code, "42501", JSON.stringify(etranger));
});

test("a search of the list goes through the index of the searched texts", async () => {
  const requete = `select id from public.produits_liste where recherche ilike '%lavande%'`;
  const etapes = await scenario([
    AVEC_PLANS,
    proprietaire(`select essai.executer_commande('set local enable_seqscan = off')`),
    plan(requete),
  ]);
  assert.ok(!etapes[2].erreur, etapes[2].erreur);
  assert.match(etapes[2].lignes[0].plan, /\bproduits_recherche_complete\b/, etapes[2].lignes[0].plan);
});

test(
  "the sales of 30 days: register lines by article net of discount and cancellations, shop " + "items by title, numbers read as typed",
  async () => {
    const etapes = await scenario([
      proprietaire(`delete from public.ventes where entreprise_id = '${ATELIER}' returning 1`),
      proprietaire(
        `insert into public.ventes (entreprise_id, source, date, brut, details) values
      ('${ATELIER}', 'caisse', ${ilYa(1)}, 27, '{"sous_total": 30, "lignes": [{"produit_id": "p-baume", "nom": ` +
          `"Baume · Rose", "qte": 1.5, "total": 15}, {"produit_id": null, "nom": "Montant libre", "qte": 1, "total": ` +
          `15}]}'),
      ('${ATELIER}', 'caisse', ${ilYa(1)}, -9, '{"sous_total": -10, "lignes": [{"produit_id": "p-baume", ` +
          `"nom": "Baume · Rose", "qte": -1, "total": -10}]}'),
      ('${ATELIER}', 'shopify', ${ilYa(1)}, 50, '{"produits": [{"titre": "Baume", "qte": 2}]}'),
      ('${ATELIER}', 'caisse', ${ilYa(1)}, 0, '{"produits": [{"titre": "Crème Légère", "qte": 2, "prix": ` +
          `"12,50"}, {"titre": "crème legere", "prix": 12}]}'),
      ('${ATELIER}', 'caisse', ${ilYa(1)}, 0, '{"produits": [{"titre": "CREME LEGERE", "qte": 0, "prix": 10}, ` +
          `{"titre": "Savon", "qte": "beaucoup"}, {"qte": 3}]}'),
      ('${ATELIER}', 'shopify', ${ilYa(1)}, 0, '{}')
      returning 1`,
      ),
      {
        qui: "ines",
        sql:
          `select coalesce(produit_id, '') as article, coalesce(cle, '') as cle, quantite::float8 as q, round(montant, ` +
          `2)::float8 as m from (
      select entreprise_id, produit_id, null as cle, quantite, montant from public.ventes_par_article_30j
      union all select entreprise_id, null, cle, quantite, montant from public.ventes_par_titre_30j) t
      where entreprise_id = '${ATELIER}' order by 1, 2`,
      },
    ]);
    const lues = etapes[2];
    assert.ok(!lues.erreur, lues.erreur);
    assert.deepEqual(lues.lignes, [
      { article: "", cle: "", q: 3, m: 0 },
      { article: "", cle: "baume", q: 2, m: 50 },
      { article: "", cle: "creme legere", q: 4, m: 47 },
      { article: "", cle: "montant libre", q: 1, m: 13.5 },
      { article: "", cle: "savon", q: 1, m: 0 },
      { article: "p-baume", cle: "", q: 0.5, m: 4.5 },
    ]);
  },
);

test(
  "the stock is valued to the cent at the purchase price, the products without one counted " + "apart; categories tie in name order",
  async () => {
    const cas = [
      [[[4, 2.5, 10]], 10, 0],
      [
        [
          [3, null, 10],
          [2, 1.1, 10],
        ],
        2.2,
        1,
      ],
      [
        [
          [3, 4.35, 10],
          [0.5, 0.01, 10],
        ],
        13.06,
        0,
      ],
      [
        [
          [0, 2, 10],
          [null, null, 10],
        ],
        0,
        0,
      ],
    ];
    const categories = ["Soins", "Bougies", "Soins", "Thé", "Savons", "Déco", "Thé", "Déco", "Café"];
    for (const [lignes, valeur, sansPrix] of cas) {
      const valeurs = lignes.map(
        ([stock, cout, prix], i) =>
          `('${ATELIER}', 'produit', 'n${i}', ${litteral(categories[i])}, ${prix}, ${stock ?? "null"}, ${cout ?? "null"})`,
      );
      const etapes = await scenario([
        proprietaire(`delete from public.produits where entreprise_id = '${ATELIER}' returning 1`),
        proprietaire(
          `insert into public.produits (entreprise_id, type, nom, categorie, prix_ht, stock, cout_ht) values ` +
            `${valeurs.join(", ")},
        ('${ATELIER}', 'prestation', 'séance', 'Café', 40, 5, null) returning 1`,
        ),
        { qui: "ines", sql: `select public.produits_chiffres('${ATELIER}') as f` },
      ]);
      const f = etapes[2].lignes[0].f;
      assert.deepEqual([Number(f.valeur_stock), f.sans_prix_achat], [valeur, sansPrix], JSON.stringify(lignes));
    }
    const etapes = await scenario([
      proprietaire(`delete from public.produits where entreprise_id = '${ATELIER}' returning 1`),
      proprietaire(`insert into public.produits (entreprise_id, type, nom, categorie) values
      ${categories.map((c, i) => `('${ATELIER}', 'produit', 'n${i}', ${litteral(c)})`).join(", ")},
      ('${ATELIER}', 'prestation', 'x', 'Café'), ('${ATELIER}', 'prestation', 'y', 'Café') returning 1`),
      { qui: "ines", sql: `select public.produits_chiffres('${ATELIER}') -> 'categories' as c` },
    ]);
    assert.deepEqual(etapes[2].lignes[0].c, ["Soins", "Thé", "Déco", "Bougies"]);
  },
);

test(
  "the attention card keeps the active tracked products low or sold out, lowest stock first; " +
    "the figures count the archived sold out one",
  async () => {
    const articles = [
      ["Seuil", "produit", 3, 3, true],
      ["Zéro", "produit", 0, null, true],
      ["Négatif", "produit", -2, null, true],
      ["Archivé", "produit", 0, null, false],
      ["Non suivi", "produit", null, 5, true],
      ["Assez", "produit", 9, 3, true],
      ["Séance", "prestation", 0, null, true],
    ];
    const valeurs = articles.map(
      ([nom, type, stock, seuil, actif]) => `('${ATELIER}', ${litteral(nom)}, '${type}', ${stock ?? "null"}, ${seuil ?? "null"}, ${actif})`,
    );
    const etapes = await scenario([
      proprietaire(`delete from public.produits where entreprise_id = '${ATELIER}' returning 1`),
      proprietaire(`insert into public.produits (entreprise_id, nom, type, stock, seuil_alerte, actif) values
      ${valeurs.join(", ")}
      returning 1`),
      {
        qui: "ines",
        sql: `select nom from public.produits_liste where entreprise_id = '${ATELIER}' and a_surveiller order by stock_tri, nom_tri`,
      },
      { qui: "ines", sql: `select public.produits_chiffres('${ATELIER}') as f` },
    ]);
    assert.deepEqual(
      etapes[2].lignes.map((l) => l.nom),
      ["Négatif", "Zéro", "Seuil"],
    );
    const f = etapes[3].lignes[0].f;
    assert.deepEqual([f.produits, f.prestations, f.epuises, f.stock_bas, f.en_vente], [6, 1, 3, 1, 3]);
  },
);
