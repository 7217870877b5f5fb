// Document templates and the draft invoices the server makes from the recurring ones: each due day
// once, numbered by the service, dated and due as the firm's delay says, `prochaine` moved on or
// stopped by `fin`, month ends kept; quotes never recur; the template link of an invoice is the server's.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, litteral, PELVARIN } from "./base-essai.mjs";

const MODELE = "a5a00000-0000-4000-8000-000000000001";
const JULIE = "f1000000-0000-4000-8000-000000000001";
const MARC = "f2000000-0000-4000-8000-000000000001";
const AUJOURDHUI = "(now() at time zone 'Europe/Paris')::date";
const MOIS = `date_trunc('month', ${AUJOURDHUI})::date`;
const decale = (jour, intervalle) => `(${jour} + interval '${intervalle}')::date`;

const CONTENU = {
  contact_id: JULIE,
  client_nom: "Julie Bernard",
  client_adresse: "3 rue des Lilas\n75011 Paris",
  client_email: "julie.bernard@exemple.test",
  objet: "Forfait entretien",
  note: "Merci !",
  remise: 5,
  lignes: [
    { designation: "Entretien", quantite: 2, prix_ht: 40, tva: 20 },
    { designation: "Déplacement", quantite: 1, prix_ht: 12.5, tva: 20 },
  ],
  total_ht: 87.5,
  total_tva: 17.5,
  total_ttc: 105,
};

const modele = (
  qui,
  { type = "facture", recurrence = "mensuelle", prochaine = MOIS, fin = null, actif = true, contenu = CONTENU } = {},
) => ({
  qui,
  sql: `insert into public.factures_modeles (id, entreprise_id, nom, type, contenu, recurrence, prochaine, fin, actif)
    values ('${MODELE}', '${PELVARIN}', 'Forfait mensuel', '${type}', ${litteral(JSON.stringify(contenu))}::jsonb,
      ${recurrence ? `'${recurrence}'` : "null"}, ${prochaine ?? "null"}, ${fin ?? "null"}, ${actif}) returning id`,
});
const preparer = (qui = "nora") => ({ qui, sql: `select public.preparer_finances('${PELVARIN}') as bilan` });
const jours = (...expressions) => `array[${expressions.join(", ")}]::date[]`;
const faites = (attendus) => ({
  qui: "proprietaire",
  sql: `select coalesce(array_agg(date_emission order by date_emission), '{}') = ${attendus} as jours,
          (select prochaine from public.factures_modeles where id = '${MODELE}')::text as prochaine
        from public.factures where modele_id = '${MODELE}'`,
});
const sansErreur = (etapes) => etapes.forEach((e, i) => assert.ok(!e.erreur, `étape ${i} : ${e.erreur}`));

test("each due day of a recurring template up to today and up to its end gives one draft, once", async () => {
  const cas = [
    [
      "monthly, two months behind",
      { prochaine: decale(MOIS, "-2 months") },
      jours(decale(MOIS, "-2 months"), decale(MOIS, "-1 month"), MOIS),
      decale(MOIS, "1 month"),
    ],
    [
      "quarterly, four months behind",
      { recurrence: "trimestrielle", prochaine: decale(AUJOURDHUI, "-4 months") },
      jours(decale(AUJOURDHUI, "-4 months"), decale(decale(AUJOURDHUI, "-4 months"), "3 months")),
      decale(decale(AUJOURDHUI, "-4 months"), "6 months"),
    ],
    ["yearly, due today", { recurrence: "annuelle", prochaine: AUJOURDHUI }, jours(AUJOURDHUI), decale(AUJOURDHUI, "1 year")],
    [
      "ended: the end stops it and the next day goes",
      { prochaine: decale(MOIS, "-2 months"), fin: decale(MOIS, "-1 month") },
      jours(decale(MOIS, "-2 months"), decale(MOIS, "-1 month")),
      "null",
    ],
    ["not due yet", { prochaine: decale(AUJOURDHUI, "1 day") }, jours(), decale(AUJOURDHUI, "1 day")],
    ["paused", { prochaine: decale(MOIS, "-1 month"), actif: false }, jours(), decale(MOIS, "-1 month")],
    ["a plain template", { recurrence: null, prochaine: null }, jours(), "null"],
  ];
  for (const [description, champs, attendus, prochaine] of cas) {
    const etapes = await scenario([
      modele("nora", champs),
      preparer("nora"),
      preparer("camille"),
      faites(attendus),
      { qui: "proprietaire", sql: `select (${prochaine})::text as prochaine` },
    ]);
    sansErreur(etapes);
    const [, premier, second, lignes, attendu] = etapes;
    const n = Number(premier.lignes[0].bilan.factures);
    assert.equal(lignes.lignes[0].jours, true, `${description} : ${n} faites`);
    assert.equal(lignes.lignes[0].prochaine, attendu.lignes[0].prochaine, `${description} : prochaine`);
    assert.equal(second.lignes[0].bilan.factures, 0, `${description} : a second run makes nothing`);
  }
});

test("a recurrence of the 31st falls on the last day of shorter months and comes back to the 31st", async () => {
  const dates = (qui, sql) => ({ qui, sql });
  const cas = [
    [
      "chosen by a member",
      [modele("nora", { prochaine: "'2026-01-31'", fin: "'2026-05-31'" })],
      ["2026-01-31", "2026-02-28", "2026-03-31", "2026-04-30", "2026-05-31"],
    ],
    [
      "resumed from a day the server clamped",
      [
        dates(
          "proprietaire",
          `insert into public.factures_modeles (id, entreprise_id, nom, contenu, recurrence, prochaine, ancre, fin)
        values ('${MODELE}', '${PELVARIN}', 'Forfait', ${litteral(JSON.stringify(CONTENU))}::jsonb, ` +
            `'mensuelle', '2026-02-28', '2026-01-31', '2026-05-31') returning id`,
        ),
      ],
      ["2026-02-28", "2026-03-31", "2026-04-30", "2026-05-31"],
    ],
    [
      "a member moving the next day moves what it counts from",
      [
        dates(
          "proprietaire",
          `insert into public.factures_modeles (id, entreprise_id, nom, contenu, recurrence, prochaine, ancre, fin)
        values ('${MODELE}', '${PELVARIN}', 'Forfait', ${litteral(JSON.stringify(CONTENU))}::jsonb, ` +
            `'mensuelle', '2026-02-28', '2026-01-31', '2026-05-31') returning id`,
        ),
        dates(
          "nora",
          `update public.factures_modeles set prochaine = '2026-03-15', ancre = '2020-01-01' where id = '${MODELE}' returning id`,
        ),
      ],
      ["2026-03-15", "2026-04-15", "2026-05-15"],
    ],
    [
      "a quarterly one from the 30th of November",
      [modele("nora", { recurrence: "trimestrielle", prochaine: "'2025-11-30'", fin: "'2026-06-01'" })],
      ["2025-11-30", "2026-02-28", "2026-05-30"],
    ],
  ];
  for (const [description, avant, attendus] of cas) {
    const etapes = await scenario([
      ...avant,
      preparer(),
      preparer("camille"),
      {
        qui: "proprietaire",
        sql: `select array_agg(date_emission::text order by date_emission) as jours from public.factures where modele_id = '${MODELE}'`,
      },
    ]);
    sansErreur(etapes);
    assert.deepEqual(etapes.at(-1).lignes[0].jours, attendus, description);
  }
});

test("a recurring draft carries the template content, a number of the service and the firm's due date", async () => {
  const etapes = await scenario([
    {
      qui: "proprietaire",
      sql: `insert into public.factures (entreprise_id, type, numero, statut, date_emission)
        values ('${PELVARIN}', 'facture', 'F2026-041', 'envoyee', '2026-03-01') returning numero`,
    },
    modele("nora", { prochaine: decale(MOIS, "-1 month") }),
    preparer(),
    {
      qui: "nora",
      sql: `select numero, statut, type, echeance - date_emission as delai, lignes, remise::float8 as remise,
        total_ht::float8 as ht, total_tva::float8 as tva, total_ttc::float8 as ttc, contact_id, client_nom, client_adresse,
        client_email, objet, note, modele_id from public.factures where modele_id is not null order by date_emission`,
    },
  ]);
  sansErreur(etapes);
  const [, , bilan, lignes] = etapes;
  assert.equal(bilan.lignes[0].bilan.factures, 2);
  const [premiere, seconde] = lignes.lignes;
  assert.match(premiere.numero, /^F\d{4}-\d{3,}$/);
  assert.notEqual(premiere.numero, seconde.numero);
  assert.deepEqual(
    { ...premiere, numero: undefined },
    {
      numero: undefined,
      statut: "brouillon",
      type: "facture",
      delai: 30,
      lignes: CONTENU.lignes,
      remise: 5,
      ht: 87.5,
      tva: 17.5,
      ttc: 105,
      contact_id: JULIE,
      client_nom: "Julie Bernard",
      client_adresse: "3 rue des Lilas\n75011 Paris",
      client_email: "julie.bernard@exemple.test",
      objet: "Forfait entretien",
      note: "Merci !",
      modele_id: MODELE,
    },
  );
});

test("a customer of another firm in a template is left out, and a template with unreadable lines is named, not made", async () => {
  const autre = "a5a00000-0000-4000-8000-000000000002";
  const etapes = await scenario([
    modele("nora", { prochaine: MOIS, contenu: { ...CONTENU, contact_id: MARC } }),
    {
      qui: "nora",
      sql:
        `insert into public.factures_modeles (id, entreprise_id, nom, contenu, recurrence, prochaine)
        values ('${autre}', '${PELVARIN}', 'Lignes cassées', '{"lignes": [{"designation": "x", "quantite": -1, ` +
        `"prix_ht": 1, "tva": 20}]}', 'mensuelle', ${MOIS}) returning id`,
    },
    preparer(),
    { qui: "nora", sql: `select modele_id, contact_id from public.factures where modele_id is not null` },
    { qui: "nora", sql: `select prochaine = ${MOIS} as garde from public.factures_modeles where id = '${autre}'` },
  ]);
  sansErreur(etapes);
  const [, , bilan, lignes, garde] = etapes;
  assert.deepEqual(bilan.lignes[0].bilan, {
    factures: 1,
    relances: 0,
    erreurs: [{ modele: "Lignes cassées", erreur: "Ligne 1 : la quantité doit être un nombre positif." }],
  });
  assert.deepEqual(lignes.lignes, [{ modele_id: MODELE, contact_id: null }]);
  assert.equal(garde.lignes[0].garde, true, "the broken template stays due");
});

test("a quote template never recurs, dates need a recurrence, and the template link stays the server's", async () => {
  const cas = [
    ["a recurring quote", [modele("nora", { type: "devis" })], "23514"],
    ["a next day without a recurrence", [modele("nora", { recurrence: null })], "23514"],
    [
      "a blank name",
      [{ qui: "nora", sql: `insert into public.factures_modeles (entreprise_id, nom) values ('${PELVARIN}', '  ') returning id` }],
      "23514",
    ],
    ["a member without the finance right", [modele("lucas")], "42501"],
    ["a member of another firm", [modele("ines")], "42501"],
    [
      "a member tying an invoice to a template",
      [
        modele("nora"),
        {
          qui: "nora",
          sql: `insert into public.factures (entreprise_id, type, modele_id) values ('${PELVARIN}', 'facture', '${MODELE}') returning id`,
        },
      ],
      "42501",
    ],
    [
      "a member moving the day an invoice stands for",
      [
        modele("nora", { prochaine: MOIS }),
        preparer(),
        {
          qui: "nora",
          sql: `update public.factures set modele_jour = '2020-01-01' where modele_id = '${MODELE}' returning id`,
        },
      ],
      "42501",
    ],
    ["the publishable key preparing", [preparer("anon")], "42501"],
  ];
  for (const [description, etapes, code] of cas) {
    const r = (await scenario(etapes)).at(-1);
    assert.equal(r.code, code, `${description} : ${JSON.stringify(r)}`);
  }
  const [, lu, etranger] = await scenario([
    modele("nora", { type: "devis", recurrence: null, prochaine: null }),
    { qui: "camille", sql: `select nom, type from public.factures_modeles` },
    { qui: "ines", sql: `select id from public.factures_modeles` },
  ]);
  assert.deepEqual(lu.lignes, [{ nom: "Forfait mensuel", type: "devis" }]);
  assert.deepEqual(etranger.lignes, []);
});

test("deleting a template leaves the invoices it made", async () => {
  const etapes = await scenario([
    modele("nora", { prochaine: MOIS }),
    preparer(),
    { qui: "nora", sql: `delete from public.factures_modeles where id = '${MODELE}' returning id` },
    { qui: "nora", sql: `select modele_id, statut from public.factures where modele_jour is not null` },
  ]);
  sansErreur(etapes);
  assert.deepEqual(etapes[3].lignes, [{ modele_id: null, statut: "brouillon" }]);
});
