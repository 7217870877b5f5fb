// Paid invoices and reminders on the hosted side: the stock exits of a paid invoice happen once per
// line whatever the road and however often it is retried, a document's lines keep readable figures,
// the due reminders are prepared once with their step, and a reminder is taken by one caller only
// while two computers try at the same time.
import { test, beforeEach } from "node:test";
import assert from "node:assert/strict";
import { scenario, scenarioEnParallele, sql, PELVARIN, ATELIER } from "./essai.mjs";

const PRODUIT = "b1000000-0000-4000-8000-0000000000a1";
const PRESTATION = "b1000000-0000-4000-8000-0000000000a2";
const FACTURE = "f1000000-0000-4000-8000-0000000000a1";

const jourDecale = (jours) => `((now() at time zone 'Europe/Paris')::date + ${jours})`;

const facture = ({ id = FACTURE, statut = "envoyee", echeance = jourDecale(30), lignes = [] } = {}) =>
  `insert into public.factures (${id ? "id, " : ""}entreprise_id, type, numero, statut, echeance, lignes)
   values (${id ? `'${id}', ` : ""}'${PELVARIN}', 'facture', '', '${statut}', ${echeance}, ` +
  `${sql(JSON.stringify(lignes))}::jsonb) returning id`;

const LIGNES = [
  { designation: "Savon", quantite: 3, prix_ht: 5, tva: 20, produit_id: PRODUIT },
  { designation: "Atelier", quantite: 1, prix_ht: 80, tva: 20, produit_id: PRESTATION },
  { designation: "Livraison", quantite: 1, prix_ht: 6, tva: 20 },
  { designation: "Savon (lot)", quantite: "1,5", prix_ht: 5, tva: 20, produit_id: PRODUIT },
];

const stock = () => `select stock from public.produits where id = '${PRODUIT}'`;
const sortir = (qui, id = FACTURE, e = PELVARIN) => ({ qui, requete: `select public.sortir_stock_facture('${e}', '${id}') as n` });

beforeEach(() => {
  scenario(
    [
      { qui: "proprietaire", requete: "delete from public.relances returning 1" },
      { qui: "proprietaire", requete: "delete from public.factures returning 1" },
      { qui: "proprietaire", requete: "delete from public.finances_reglages returning 1" },
      { qui: "proprietaire", requete: `delete from public.produits where id in ('${PRODUIT}', '${PRESTATION}') returning 1` },
      {
        qui: "proprietaire",
        requete:
          `insert into public.produits (id, entreprise_id, nom, type, prix_ht, stock) values
        ('${PRODUIT}', '${PELVARIN}', 'Savon', 'produit', 5, 10), ('${PRESTATION}', '${PELVARIN}', 'Atelier', ` +
          `'prestation', 80, null) returning 1`,
      },
    ],
    { garder: true },
  );
});

test("une facture payée sort ses produits une fois par ligne, quel que soit le chemin et le nombre d’essais", () => {
  const r = scenario([
    { qui: "proprietaire", requete: facture({ lignes: LIGNES }) },
    sortir("chloe"),
    { qui: "chloe", requete: `update public.factures set statut = 'payee', payee_le = current_date where id = '${FACTURE}' returning 1` },
    sortir("chloe"),
    sortir("chloe"),
    sortir("camille"),
    { qui: "proprietaire", requete: stock() },
    {
      qui: "proprietaire",
      requete:
        `select cle, quantite, motif like 'Facture F%' as motif from public.mouvements_stock where cle like ` +
        `'facture:${FACTURE}:%' order by cle`,
    },
    sortir("ines"),
    sortir("lucas"),
  ]);
  const [, avantPaiement, , premiere, deuxieme, parLaBanque, apres, mouvements, etranger, sansDroit] = r;
  assert.equal(avantPaiement.erreur, "Seule une facture payée sort ses produits du stock.");
  assert.deepEqual([premiere.lignes[0].n, deuxieme.lignes[0].n, parLaBanque.lignes[0].n], [2, 0, 0]);
  assert.equal(Number(apres.lignes[0].stock), 5.5);
  assert.deepEqual(
    mouvements.lignes.map((m) => [m.cle, Number(m.quantite), m.motif]),
    [
      [`facture:${FACTURE}:0`, -3, true],
      [`facture:${FACTURE}:3`, -1.5, true],
    ],
  );
  assert.equal(etranger.code, "42501");
  assert.equal(sansDroit.code, "42501");
});

test("deux postes qui encaissent la même facture en même temps ne sortent le stock qu’une fois", async () => {
  scenario([{ qui: "proprietaire", requete: facture({ statut: "payee", lignes: LIGNES.slice(0, 1) }) }], { garder: true });
  const essai = (qui) => [sortir(qui), { qui: "proprietaire", requete: "select pg_sleep(0.2) is null as attente" }];
  const resultats = await Promise.all([scenarioEnParallele(essai("chloe")), scenarioEnParallele(essai("camille"))]);
  assert.deepEqual(resultats.map((r) => r[0].lignes[0].n).sort(), [0, 1]);
  assert.equal(Number(scenario([{ qui: "proprietaire", requete: stock() }])[0].lignes[0].stock), 7);
});

test("les lignes d’un document gardent des chiffres lisibles", () => {
  // lines, then the refusal (null: accepted)
  const cas = [
    [[{ designation: "A", quantite: -1, prix_ht: 10, tva: 20 }], "Ligne 1 : la quantité doit être un nombre positif."],
    [
      [
        { designation: "A", quantite: 1, prix_ht: 1, tva: 0 },
        { designation: "B", quantite: "deux", prix_ht: 10, tva: 20 },
      ],
      "Ligne 2 : la quantité doit être un nombre positif.",
    ],
    [[{ designation: "A", quantite: "-2", prix_ht: 10, tva: 20 }], "Ligne 1 : la quantité doit être un nombre positif."],
    [[{ designation: "A", quantite: 1, prix_ht: "cher", tva: 20 }], "Ligne 1 : le prix doit être un nombre."],
    [[{ designation: "A", quantite: 1, prix_ht: 10, tva: 150 }], "Ligne 1 : la TVA doit être un pourcentage entre 0 et 100."],
    [["texte"], "Ligne 1 : ligne illisible."],
    [
      [
        { designation: "A", quantite: "1 234,5", prix_ht: -100, tva: "5,5" },
        { designation: "", quantite: 0, prix_ht: 0, tva: 0 },
      ],
      null,
    ],
  ];
  for (const [lignes, refus] of cas) {
    const [r] = scenario([{ qui: "chloe", requete: facture({ id: null, lignes }) }]);
    assert.equal(r.erreur ?? null, refus, JSON.stringify(lignes));
  }
  const [, devisPaye] = scenario([
    { qui: "chloe", requete: `insert into public.factures (entreprise_id, type, numero) values ('${PELVARIN}', 'devis', '') returning id` },
    { qui: "chloe", requete: `update public.factures set statut = 'payee' where type = 'devis' returning 1` },
  ]);
  assert.equal(devisPaye.erreur, "Ce statut ne s'applique pas à ce type de document.");
});

const activer = (etapes = null) => ({
  qui: "chloe",
  requete:
    `insert into public.finances_reglages (entreprise_id, relances_actif, relances_etapes) values ('${PELVARIN}', ` +
    `true, ${etapes ? `${sql(JSON.stringify(etapes))}::jsonb` : "null"}) returning 1`,
});
const preparer = (qui = "chloe") => ({ qui, requete: `select public.preparer_finances('${PELVARIN}') as bilan` });
const relances = () => ({
  qui: "chloe",
  requete: `select l.niveau, l.statut, l.prevue_le = f.echeance + case l.niveau when 0 then 0 when 1 then 7 else 15 end as jour
  from public.relances l join public.factures f on f.id = l.facture_id order by l.niveau`,
});

test("les relances dues sont préparées une fois, à la dernière étape atteinte", () => {
  // days since the due date, then the rows made (step, status)
  const cas = [
    [-1, []],
    [0, [[0, "a_envoyer"]]],
    [
      8,
      [
        [0, "ignoree"],
        [1, "a_envoyer"],
      ],
    ],
    [
      20,
      [
        [0, "ignoree"],
        [1, "ignoree"],
        [2, "a_envoyer"],
      ],
    ],
  ];
  for (const [retard, attendu] of cas) {
    const [, , premiere, seconde, lignes] = scenario([
      { qui: "proprietaire", requete: facture({ echeance: jourDecale(-retard) }) },
      activer(),
      preparer(),
      preparer("camille"),
      relances(),
    ]);
    assert.ok(premiere.lignes, JSON.stringify(premiere));
    assert.deepEqual(premiere.lignes[0].bilan, { factures: 0, relances: attendu.length ? 1 : 0 }, `J+${retard}`);
    assert.deepEqual(seconde.lignes[0].bilan, { factures: 0, relances: 0 }, `J+${retard}, deuxième appel`);
    assert.deepEqual(
      lignes.lignes.map((l) => [l.niveau, l.statut]),
      attendu,
      `J+${retard}`,
    );
    assert.ok(
      lignes.lignes.every((l) => l.jour),
      `J+${retard} : jours prévus`,
    );
  }
});

test("sans relances activées rien n’est préparé, et une facture payée met sa relance de côté", () => {
  const [, sansReglages, , , attente, , , apresPaiement, etranger] = scenario([
    { qui: "proprietaire", requete: facture({ echeance: jourDecale(-3) }) },
    preparer(),
    activer([{ jours: 2, ton: "cordial", objet: "x", texte: "y" }]),
    preparer(),
    relances(),
    { qui: "chloe", requete: `update public.factures set statut = 'payee' where id = '${FACTURE}' returning 1` },
    preparer(),
    { qui: "proprietaire", requete: "select array_agg(statut) as statuts from public.relances" },
    { qui: "ines", requete: `select public.preparer_finances('${PELVARIN}') as bilan` },
  ]);
  assert.deepEqual(sansReglages.lignes[0].bilan, { factures: 0, relances: 0 });
  assert.deepEqual(
    attente.lignes.map((l) => [l.niveau, l.statut]),
    [[0, "a_envoyer"]],
  );
  assert.deepEqual(apresPaiement.lignes[0].statuts, ["ignoree"]);
  assert.equal(etranger.code, "42501");
});

const prendre = (qui, id) => ({ qui, requete: `select id, statut from public.relance_prendre('${id}')` });

test("une relance est prise par un seul des deux postes qui la veulent en même temps", async () => {
  const [, , , ligne] = scenario(
    [
      { qui: "proprietaire", requete: facture({ echeance: jourDecale(-1) }) },
      activer(),
      preparer(),
      { qui: "proprietaire", requete: "select id from public.relances" },
    ],
    { garder: true },
  );
  const id = ligne.lignes[0].id;
  const essai = (qui) => [prendre(qui, id), { qui: "proprietaire", requete: "select pg_sleep(0.2) is null as attente" }];
  const resultats = await Promise.all([scenarioEnParallele(essai("chloe")), scenarioEnParallele(essai("camille"))]);
  const gagnants = resultats.map((r) => r[0].lignes).filter((l) => l.length === 1);
  assert.equal(gagnants.length, 1, JSON.stringify(resultats));
  assert.equal(gagnants[0][0].statut, "envoi_en_cours");

  const [rendueParAutre, rendue, reprise, etranger, marquee, relue] = scenario([
    {
      qui: "nora",
      requete: `select public.relance_rendre('${id}') is null as ok, (select statut from public.relances where id = '${id}') as statut`,
    },
    {
      qui: "proprietaire",
      requete: `update public.relances set prise_par = '${"a1000000-0000-4000-8000-0000000000c0"}' where id = '${id}' returning 1`,
    },
    { qui: "chloe", requete: `select public.relance_rendre('${id}') is null as ok` },
    prendre("ines", id),
    {
      qui: "chloe",
      requete: `update public.relances set statut = 'envoyee', envoyee_le = now(), objet = 'Relance' where id = '${id}' returning statut`,
    },
    prendre("chloe", id),
  ]);
  assert.equal(rendueParAutre.lignes[0].statut, "envoi_en_cours");
  assert.ok(rendue.lignes);
  assert.ok(reprise.lignes);
  assert.deepEqual(etranger.lignes, []);
  assert.deepEqual(marquee.lignes, [{ statut: "envoyee" }]);
  assert.deepEqual(relue.lignes, []);
});

test("un membre n’écrit que les relances envoyées à la main", () => {
  const inserer = (niveau, statut) => ({
    qui: "chloe",
    requete:
      `insert into public.relances (entreprise_id, facture_id, niveau, statut, a, objet) values ('${PELVARIN}', ` +
      `'${FACTURE}', ${niveau}, '${statut}', 'client@exemple.test', 'Relance') returning niveau`,
  });
  const [, main, prevue, enAttente, ailleurs, retour] = scenario([
    { qui: "proprietaire", requete: facture() },
    inserer(-1, "envoyee"),
    inserer(0, "a_envoyer"),
    inserer(-1, "a_envoyer"),
    {
      qui: "ines",
      requete:
        `insert into public.relances (entreprise_id, facture_id, niveau, statut) values ('${ATELIER}', '${FACTURE}', ` +
        `-1, 'envoyee') returning 1`,
    },
    { qui: "chloe", requete: `update public.relances set statut = 'a_envoyer' returning 1` },
  ]);
  assert.deepEqual(main.lignes, [{ niveau: -1 }]);
  assert.equal(prevue.erreur, "Les relances prévues sont préparées par le serveur.");
  assert.equal(enAttente.code, "42501");
  assert.equal(ailleurs.code, "23503");
  assert.equal(retour.code, "42501");
});
