// Purchase orders as the server keeps them: numbers per firm and year, the lines a member may save,
// the statuses a member may set, the reception in one call (stock movements, differences, the
// supplier's invoice for finance members only), and the margins per product over a period.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, litteral, PELVARIN, ATELIER, UTILISATEURS } from "./base-essai.mjs";

const FOURNISSEUR = "f1000000-0000-4000-8000-000000000002";
const BON = "b0c00000-0000-4000-8000-000000000001";
const BAUME = "a0000000-0000-4000-8000-000000000001";
const COFFRET = "a0000000-0000-4000-8000-000000000002";

const produits = {
  qui: "proprietaire",
  sql: `insert into public.produits (id, entreprise_id, nom, prix_ht, cout_ht, stock, seuil_alerte) values
    ('${BAUME}', '${PELVARIN}', 'Baume test', 12.5, 4.2, 2, 5),
    ('${COFFRET}', '${PELVARIN}', 'Coffret test', 30, null, null, null) returning 1`,
};

const ligne = (champs) => ({
  produit_id: BAUME,
  designation: "Baume test",
  reference: "BL",
  quantite: 5,
  recu: 0,
  prix_ht: 4.2,
  tva: 20,
  ...champs,
});

function nouveauBon(qui, { numero = "", date = "2026-12-16", lignes = [ligne()], id = BON, statut = "brouillon" } = {}) {
  return {
    qui,
    sql: `insert into public.bons_commande (id, entreprise_id, numero, statut, fournisseur_id, fournisseur_nom, date, lignes, frais_port)
      values ('${id}', '${PELVARIN}', ${litteral(numero)}, '${statut}', '${FOURNISSEUR}', 'Huiles du Sud SARL', '${date}',
              ${litteral(JSON.stringify(lignes))}, 0) returning numero, lignes`,
  };
}

const envoyer = {
  qui: "camille",
  sql: `update public.bons_commande set statut = 'envoye', envoye_le = now() where id = '${BON}' returning 1`,
};
const recevoir = (qui, args) => ({ qui, sql: `select public.recevoir_bon(b => '${BON}', ${args}) as resultat` });
const stock = { qui: "proprietaire", sql: `select stock::float8 as stock from public.produits where id = '${BAUME}'` };
const bon = {
  qui: "proprietaire",
  sql:
    `select statut, lignes, ecart, recu_le is not null as recu, depense_id::text as depense, receptions from ` +
    `public.bons_commande where id = '${BON}'`,
};
const sansErreur = (etapes) => etapes.forEach((e, i) => assert.ok(!e.erreur, `étape ${i} : ${e.erreur}`));

test("the service numbers each order BC-<year>-<NNN> per firm after the highest number of its year", async () => {
  const existants = {
    qui: "proprietaire",
    sql: `insert into public.bons_commande (entreprise_id, numero, date) values
      ('${PELVARIN}', 'BC-2025-007', '2025-03-01'), ('${PELVARIN}', 'BC-2025-012', '2025-06-01'),
      ('${ATELIER}', 'BC-2026-040', '2026-01-05') returning 1`,
  };
  const cas = [
    ["the next order of 2025", { date: "2025-11-30" }, "BC-2025-013"],
    ["the first order of 2026 in this firm", { date: "2026-02-01" }, "BC-2026-001"],
    ["a number already taken", { date: "2025-11-30", numero: "BC-2025-012" }, "BC-2025-013"],
  ];
  for (const [description, champs, attendu] of cas) {
    const [, r] = await scenario([existants, nouveauBon("nora", { ...champs, lignes: [ligne({ produit_id: null })] })]);
    assert.ok(!r.erreur, `${description} : ${r.erreur}`);
    assert.equal(r.lignes[0].numero, attendu, description);
  }
  const [, premier, second] = await scenario([
    existants,
    nouveauBon("nora", { date: "2025-12-01", lignes: [ligne({ produit_id: null })] }),
    nouveauBon("camille", { date: "2025-12-01", id: "b0c00000-0000-4000-8000-000000000002", lignes: [ligne({ produit_id: null })] }),
  ]);
  assert.deepEqual([premier.lignes[0].numero, second.lignes[0].numero], ["BC-2025-013", "BC-2025-014"], "two orders, two numbers");
  const [, , change] = await scenario([
    produits,
    nouveauBon("camille"),
    { qui: "camille", sql: `update public.bons_commande set numero = 'BC-1999-001' where id = '${BON}' returning 1` },
  ]);
  assert.match(change.erreur ?? "", /permission denied/, "a number never changes");
});

test("a saved order line needs a designation, a quantity above 0, a price and a rate of 0 or more, a product of the firm", async () => {
  const cas = [
    ["a quantity of 0", { quantite: 0 }, /Chaque article doit avoir une quantité/],
    ["a negative quantity", { quantite: -2 }, /Chaque article doit avoir une quantité/],
    ["a quantity that is not a number", { quantite: "cinq" }, /Chaque article doit avoir une quantité/],
    ["a negative price", { prix_ht: -1 }, /prix d'achat ne peut pas être négatif/],
    ["a negative rate", { tva: -5 }, /taux de TVA ne peut pas être négatif/],
    ["a blank designation", { designation: "  " }, /désignation/],
    ["a product of nowhere", { produit_id: "a0000000-0000-4000-8000-0000000000ff" }, /Produit introuvable/],
  ];
  for (const [description, champs, message] of cas) {
    const [, r] = await scenario([produits, nouveauBon("camille", { lignes: [ligne(champs)] })]);
    assert.match(r.erreur ?? "", message, description);
  }
  const [, r] = await scenario([produits, nouveauBon("camille", { lignes: [ligne({ recu: 4, designation: "  Baume test " })] })]);
  sansErreur([r]);
  assert.deepEqual(r.lignes[0].lignes, [ligne({ recu: 0 })], "received quantities and blanks are the server's");
});

test("members write drafts, send them and cancel sent orders; every other status comes from the reception", async () => {
  const cas = [
    ["a new order that is not a draft", [nouveauBon("camille", { statut: "envoye" })], /commence en brouillon/],
    [
      "a draft marked received",
      [nouveauBon("camille"), { qui: "camille", sql: `update public.bons_commande set statut = 'recu' where id = '${BON}' returning 1` }],
      /réception du bon/,
    ],
    [
      "a sent order whose lines change",
      [
        nouveauBon("camille"),
        envoyer,
        { qui: "camille", sql: `update public.bons_commande set frais_port = 5 where id = '${BON}' returning 1` },
      ],
      /ne se modifie plus/,
    ],
    [
      "the reception instant written by a member",
      [
        nouveauBon("camille"),
        envoyer,
        { qui: "camille", sql: `update public.bons_commande set recu_le = now() where id = '${BON}' returning 1` },
      ],
      /permission denied/,
    ],
    [
      "a sent order deleted",
      [nouveauBon("camille"), envoyer, { qui: "camille", sql: `delete from public.bons_commande where id = '${BON}' returning 1` }],
      /Seul un brouillon se supprime/,
    ],
    [
      "a cancelled order changed again",
      [
        nouveauBon("camille"),
        envoyer,
        { qui: "camille", sql: `update public.bons_commande set statut = 'annule' where id = '${BON}' returning 1` },
        { qui: "camille", sql: `update public.bons_commande set note = 'x' where id = '${BON}' returning 1` },
      ],
      /clos/,
    ],
  ];
  for (const [description, etapes, message] of cas) {
    const resultats = await scenario([produits, ...etapes]);
    assert.match(resultats.at(-1).erreur ?? "", message, description);
  }
  const [, , , annule] = await scenario([
    produits,
    nouveauBon("camille"),
    envoyer,
    { qui: "camille", sql: `update public.bons_commande set statut = 'annule' where id = '${BON}' returning statut` },
  ]);
  assert.deepEqual(annule.lignes, [{ statut: "annule" }]);
  const [, , lucas] = await scenario([
    produits,
    nouveauBon("camille"),
    { qui: "lucas", sql: "select count(*)::int as n from public.bons_commande" },
  ]);
  assert.deepEqual(lucas.lignes, [{ n: 0 }], "a member without the purchasing right sees no order");
});

test("receptions move the stock by exactly what arrived and set the status, the differences and the history", async () => {
  const r = await scenario([
    produits,
    nouveauBon("camille", { lignes: [ligne(), ligne({ produit_id: null, designation: "Cartons", quantite: 10 })] }),
    envoyer,
    recevoir("nora", `recus => '[{"i": 0, "q": 3}, {"i": 1, "q": 10}]'`),
    stock,
    bon,
    recevoir("nora", `recus => '[{"i": 0, "q": 4}]', remarque => ' Carton abîmé '`),
    stock,
    bon,
    {
      qui: "proprietaire",
      sql: `select quantite::float8 as q, motif from public.mouvements_stock where produit_id = '${BAUME}' order by date, quantite`,
    },
    recevoir("nora", `recus => '[{"i": 0, "q": 1}]'`),
  ]);
  const [, , , premiere, stock1, bon1, seconde, stock2, bon2, mouvements, troisieme] = r;
  sansErreur([premiere, seconde]);
  assert.deepEqual(premiere.lignes[0].resultat, { statut: "partiel", ecart: null, depense_id: null });
  assert.equal(stock1.lignes[0].stock, 5, "2 in stock + 3 received");
  assert.equal(bon1.lignes[0].statut, "partiel");
  assert.deepEqual(
    bon1.lignes[0].lignes.map((l) => l.recu),
    [3, 10],
  );
  assert.equal(bon1.lignes[0].recu, false);
  assert.deepEqual(seconde.lignes[0].resultat, { statut: "recu", ecart: "Baume test : 2 en trop", depense_id: null });
  assert.equal(stock2.lignes[0].stock, 9, "a surplus enters the stock too");
  assert.equal(bon2.lignes[0].recu, true);
  assert.deepEqual(
    bon2.lignes[0].receptions.map((x) => [x.lignes, x.note, x.par]),
    [
      [
        [
          { i: 0, q: 3 },
          { i: 1, q: 10 },
        ],
        "",
        UTILISATEURS.nora,
      ],
      [[{ i: 0, q: 4 }], "Carton abîmé", UTILISATEURS.nora],
    ],
  );
  assert.deepEqual(
    mouvements.lignes,
    [
      { q: 3, motif: "Réception BC-2026-001" },
      { q: 4, motif: "Réception BC-2026-001" },
    ],
    "the line without product moves no stock",
  );
  assert.match(troisieme.erreur ?? "", /n'attend pas de livraison/, "a received order takes no more receptions");
});

test("closing a short order keeps the difference; bad arrivals are refused whole", async () => {
  const [, , , clos, apres] = await scenario([
    produits,
    nouveauBon("camille"),
    envoyer,
    recevoir("camille", `recus => '[{"i": 0, "q": 3}]', clore => true`),
    bon,
  ]);
  sansErreur([clos]);
  assert.deepEqual(clos.lignes[0].resultat, { statut: "recu", ecart: "Baume test : 3 reçu sur 5", depense_id: null });
  assert.equal(apres.lignes[0].ecart, "Baume test : 3 reçu sur 5");
  const cas = [
    ["a negative arrival", `recus => '[{"i": 0, "q": -1}]'`, /doit être positive/],
    ["an arrival of 0", `recus => '[{"i": 0, "q": 0}]'`, /doit être positive/],
    ["a line that does not exist", `recus => '[{"i": 3, "q": 1}]'`, /Article du bon introuvable/],
    ["nothing arrived and the order not closed", `recus => '[]'`, /Rien n'est arrivé/],
    ["arrivals that are not a list", `recus => '{"i": 0}'`, /illisibles/],
  ];
  for (const [description, args, message] of cas) {
    const [, , , r] = await scenario([produits, nouveauBon("camille"), envoyer, recevoir("camille", args)]);
    assert.match(r.erreur ?? "", message, description);
  }
  for (const qui of ["lucas", "ines", "anon"]) {
    const [, , , r] = await scenario([produits, nouveauBon("camille"), envoyer, recevoir(qui, `recus => '[{"i": 0, "q": 1}]'`)]);
    assert.ok(r.erreur, `${qui} : ${JSON.stringify(r)}`);
  }
});

test("the supplier's invoice becomes an expense only for members with the finance right", async () => {
  const facture = `facture => '{"montant_ttc": 25.2, "tva": 4.2, "date": "2026-12-15", "justificatif": "${PELVARIN}/justificatifs/1.pdf"}'`;
  const [, , , r, b, depense] = await scenario([
    produits,
    nouveauBon("camille"),
    envoyer,
    recevoir("nora", `recus => '[{"i": 0, "q": 5}]', ${facture}`),
    bon,
    {
      qui: "proprietaire",
      sql:
        "select libelle, categorie, montant_ttc::float8 as ttc, tva::float8 as tva, date::text, " +
        "fournisseur, justificatif, id::text from public.depenses where categorie = 'Produits / " +
        "stock'",
    },
  ]);
  sansErreur([r]);
  assert.deepEqual(depense.lignes, [
    {
      libelle: "Bon de commande BC-2026-001",
      categorie: "Produits / stock",
      ttc: 25.2,
      tva: 4.2,
      date: "2026-12-15",
      fournisseur: "Huiles du Sud SARL",
      justificatif: `${PELVARIN}/justificatifs/1.pdf`,
      id: b.lignes[0].depense,
    },
  ]);
  assert.equal(r.lignes[0].resultat.depense_id, b.lignes[0].depense);

  const achatsSeulement = {
    qui: "proprietaire",
    sql: `update public.membres set droits = '{achats}' where user_id = '${UTILISATEURS.lucas}' returning 1`,
  };
  const [, , , , refus, apres, sansFacture] = await scenario([
    produits,
    achatsSeulement,
    nouveauBon("camille"),
    envoyer,
    recevoir("lucas", `recus => '[{"i": 0, "q": 5}]', ${facture}`),
    stock,
    recevoir("lucas", `recus => '[{"i": 0, "q": 5}]'`),
  ]);
  assert.match(refus.erreur ?? "", /demande l'accès à Compta/);
  assert.equal(apres.lignes[0].stock, 2, "the refused reception moved nothing");
  sansErreur([sansFacture]);
  const cas = [
    ["an amount of 0", '{"montant_ttc": 0}', /doit être positif/],
    ["more VAT than the amount", '{"montant_ttc": 10, "tva": 12}', /ne peut pas dépasser/],
    ["a receipt of another firm", `{"montant_ttc": 10, "justificatif": "${ATELIER}/justificatifs/1.pdf"}`, /Justificatif refusé/],
  ];
  for (const [description, f, message] of cas) {
    const [, , , x] = await scenario([
      produits,
      nouveauBon("camille"),
      envoyer,
      recevoir("camille", `recus => '[{"i": 0, "q": 5}]', facture => '${f}'`),
    ]);
    assert.match(x.erreur ?? "", message, description);
  }
});

test("achats_marges gives per product what the issued invoices of the period sold, as a direct computation does", async () => {
  const factures = {
    qui: "proprietaire",
    sql:
      `insert into public.factures (entreprise_id, type, numero, statut, date_emission, lignes) values
      ('${PELVARIN}', 'facture', 'T-1', 'payee', '2026-12-02', '[{"produit_id": "${BAUME}", "designation": ` +
      `"B", "quantite": 2, "prix_ht": 12.5, "tva": 20},
        {"produit_id": "${COFFRET}", "designation": "C", "quantite": 1, "prix_ht": 30, "tva": 20}, ` +
      `{"designation": "Port", "quantite": 1, "prix_ht": 5}]'),
      ('${PELVARIN}', 'facture', 'T-2', 'envoyee', '2026-12-31', '[{"produit_id": "${BAUME}", "designation": ` +
      `"B", "quantite": 1.5, "prix_ht": 11, "tva": 20}]'),
      ('${PELVARIN}', 'facture', 'T-3', 'brouillon', '2026-12-10', '[{"produit_id": "${BAUME}", "designation": ` +
      `"B", "quantite": 9, "prix_ht": 12.5}]'),
      ('${PELVARIN}', 'devis', 'T-4', 'envoyee', '2026-12-10', '[{"produit_id": "${BAUME}", "designation": ` +
      `"B", "quantite": 9, "prix_ht": 12.5}]'),
      ('${PELVARIN}', 'facture', 'T-5', 'payee', '2027-01-01', '[{"produit_id": "${BAUME}", "designation": ` +
      `"B", "quantite": 9, "prix_ht": 12.5}]')
      returning 1`,
  };
  const direct = `
    select p.id::text as produit_id, sum((l->>'quantite')::numeric)::float8 as quantite,
           sum((l->>'quantite')::numeric * (l->>'prix_ht')::numeric)::float8 as ca_ht,
           (sum((l->>'quantite')::numeric) * p.cout_ht)::float8 as cout
    from public.factures f, jsonb_array_elements(f.lignes) l, public.produits p
    where f.entreprise_id = '${PELVARIN}' and f.type = 'facture' and f.statut not in ('brouillon', 'annulee')
      and f.date_emission between '2026-12-01' and '2026-12-31' and p.id::text = l->>'produit_id'
    group by p.id, p.cout_ht order by 1`;
  const [, , calcule, attendu] = await scenario([
    produits,
    factures,
    {
      qui: "nora",
      sql:
        `select produit_id::text, quantite::float8, ca_ht::float8, cout::float8 from ` +
        `public.achats_marges('${PELVARIN}', '2026-12-01', '2026-12-31')
      where produit_id in ('${BAUME}', '${COFFRET}') order by 1`,
    },
    { qui: "proprietaire", sql: direct },
  ]);
  sansErreur([calcule, attendu]);
  assert.deepEqual(calcule.lignes, attendu.lignes);
  assert.deepEqual(calcule.lignes, [
    { produit_id: BAUME, quantite: 3.5, ca_ht: 41.5, cout: 14.7 },
    { produit_id: COFFRET, quantite: 1, ca_ht: 30, cout: null },
  ]);
  for (const qui of ["lucas", "ines"]) {
    const [x] = await scenario([{ qui, sql: `select * from public.achats_marges('${PELVARIN}', '2026-12-01', '2026-12-31')` }]);
    assert.match(x.erreur ?? "", /pas accès|ne fais pas partie/, qui);
  }
});

const marges = (debut = "2026-12-01", fin = "2026-12-31") => ({
  qui: "nora",
  sql:
    `select produit_id::text, quantite::float8, ca_ht::float8, cout::float8 from ` +
    `public.achats_marges('${PELVARIN}', '${debut}', '${fin}')
    where produit_id in ('${BAUME}', '${COFFRET}') order by 1`,
});

test(
  "achats_marges nets an invoice's discount and takes its credit notes off, a cancelled " + "invoice with its credit note netting to zero",
  async () => {
    const F1 = "f0000000-0000-4000-8000-0000000000f1";
    const F2 = "f0000000-0000-4000-8000-0000000000f2";
    const documents = {
      qui: "proprietaire",
      sql:
        `insert into public.factures (id, entreprise_id, type, numero, statut, date_emission, remise, lignes, liee_a) values
      ('${F1}', '${PELVARIN}', 'facture', 'R-1', 'payee', '2026-12-02', 3.75, '[{"produit_id": "${BAUME}", "quantite": 2, "prix_ht": 12.5},
        {"produit_id": "${COFFRET}", "quantite": 1, "prix_ht": 30}, {"designation": "Port", "quantite": 1, "prix_ht": 5}]', null),
      (gen_random_uuid(), '${PELVARIN}', 'avoir', 'A-1', 'envoyee', '2026-12-05', 0, '[{"produit_id": ` +
        `"${BAUME}", "quantite": 1, "prix_ht": 12.5}]', '${F1}'),
      ('${F2}', '${PELVARIN}', 'facture', 'R-2', 'annulee', '2026-12-06', 0, '[{"produit_id": "${COFFRET}", ` +
        `"quantite": 2, "prix_ht": 30}]', null),
      (gen_random_uuid(), '${PELVARIN}', 'avoir', 'A-2', 'envoyee', '2026-12-06', 0, '[{"produit_id": ` +
        `"${COFFRET}", "quantite": 2, "prix_ht": 30}]', '${F2}'),
      (gen_random_uuid(), '${PELVARIN}', 'facture', 'R-3', 'annulee', '2026-12-07', 0, '[{"produit_id": ` +
        `"${COFFRET}", "quantite": 5, "prix_ht": 30}]', null)
      returning 1`,
    };
    const [, , r] = await scenario([produits, documents, marges()]);
    sansErreur([r]);
    assert.deepEqual(
      r.lignes,
      [
        { produit_id: BAUME, quantite: 1, ca_ht: 10.94, cout: 4.2 },
        { produit_id: COFFRET, quantite: 1, ca_ht: 28.13, cout: null },
      ],
      "R-1 at 60 − 3.75 of discount, its credit note of one Baume, R-2 and its credit note at zero, R-3 cancelled without one",
    );
  },
);

test("achats_marges of a shop selling at the register only is right to the cent against the sum of its tickets", async () => {
  const ligneCaisse = (produit, qte, prix) =>
    `jsonb_build_object('produit_id', '${produit}', 'variante_id', null, 'nom', 'x', 'qte', ${qte}, 'prix', ${prix}, 'tva', 20)`;
  const vendre = (lignes, remise = 0) => ({
    qui: "camille",
    sql: `select public.caisse_encaisser(e => '${PELVARIN}', lignes => jsonb_build_array(${lignes.join(", ")}),
      remise => '{"type": "pourcent", "valeur": ${remise}}', mode => 'carte', client => null, donne => null,
      caisse => 'ordinateur', reference => '', mode_detail => '') as v`,
  });
  const aujourdhui = `(now() at time zone 'Europe/Paris')::date`;
  const etapes = await scenario([
    produits,
    vendre([ligneCaisse(BAUME, 2, 15)]),
    vendre([ligneCaisse(BAUME, 1, 15), ligneCaisse(COFFRET, 1, 35)], 10),
    {
      qui: "camille",
      sql: `select public.caisse_annuler(e => '${PELVARIN}', v => (select id from public.ventes where entreprise_id = '${PELVARIN}'
      and source = 'caisse' and (details ->> 'numero')::integer = 2), motif => 'erreur') as a`,
    },
    vendre([ligneCaisse(BAUME, 0.5, 15)]),
    vendre([ligneCaisse(COFFRET, 3, 11.99)], 7),
    {
      qui: "nora",
      sql: `select produit_id::text, quantite::float8, ca_ht::float8, cout::float8
      from public.achats_marges('${PELVARIN}', ${aujourdhui}, ${aujourdhui}) where produit_id in ('${BAUME}', '${COFFRET}') order by 1`,
    },
    {
      qui: "proprietaire",
      sql: `select sum(brut - tva)::float8 as ht from public.ventes where entreprise_id = '${PELVARIN}' and source = 'caisse'
      and (details ->> 'numero')::integer > 1`,
    },
  ]);
  sansErreur(etapes);
  const [
    lignes,
    {
      lignes: [{ ht }],
    },
  ] = etapes.slice(-2);
  assert.deepEqual(lignes.lignes, [
    { produit_id: BAUME, quantite: 1.5, ca_ht: 17.5, cout: 6.3 },
    { produit_id: COFFRET, quantite: 4, ca_ht: 54.12, cout: null },
  ]);
  assert.equal(
    Math.round((lignes.lignes[0].ca_ht + lignes.lignes[1].ca_ht) * 100),
    Math.round(ht * 100),
    "what the margins sold is what the tickets made",
  );
});

test("achats_marges counts the items of online sales whose title names a product, each its share of the sale excluding VAT", async () => {
  const ventes = {
    qui: "proprietaire",
    sql:
      `insert into public.ventes (entreprise_id, source, date, brut, tva, details) values
      ('${PELVARIN}', 'shopify', '2026-12-10T10:00:00Z', 60, 10, '{"produits": [{"titre": " baume TEST ", ` +
      `"qte": 2, "prix": 15}, {"titre": "Coffret test", "qte": 1, "prix": 30}]}'),
      ('${PELVARIN}', 'shopify', '2026-12-11T10:00:00Z', 24, 4, '{"produits": [{"titre": "Baume test"}]}'),
      ('${PELVARIN}', 'shopify', '2026-12-31T23:30:00Z', 24, 4, '{"produits": [{"titre": "Baume test"}]}'),
      ('${PELVARIN}', 'shopify', '2026-12-12T10:00:00Z', 12, 2, '{"produits": [{"titre": "Inconnu"}]}')
      returning 1`,
  };
  const [, , r] = await scenario([produits, ventes, marges()]);
  sansErreur([r]);
  assert.deepEqual(
    r.lignes,
    [
      { produit_id: BAUME, quantite: 3, ca_ht: 45, cout: 12.6 },
      { produit_id: COFFRET, quantite: 1, ca_ht: 25, cout: null },
    ],
    "a sale of 23:30 UTC on 31 December is a sale of 1 January in Paris",
  );
});

test("a reception keeps the line's price as the product's purchase price", async () => {
  const [, , , r, apres] = await scenario([
    produits,
    nouveauBon("camille", { lignes: [ligne({ prix_ht: 4.35 }), ligne({ produit_id: COFFRET, designation: "Coffret", prix_ht: 0 })] }),
    envoyer,
    recevoir("camille", `recus => '[{"i": 0, "q": 2}, {"i": 1, "q": 1}]'`),
    {
      qui: "proprietaire",
      sql: `select nom, cout_ht::float8 as cout from public.produits where id in ('${BAUME}', '${COFFRET}') order by nom`,
    },
  ]);
  sansErreur([r]);
  assert.deepEqual(
    apres.lignes,
    [
      { nom: "Baume test", cout: 4.35 },
      { nom: "Coffret test", cout: null },
    ],
    "a line at 0 leaves an unknown price unknown",
  );
});
