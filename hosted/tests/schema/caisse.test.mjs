// The cash register on the server: what a sale records, cancellations, closures, who may call the
// register's functions, and the integrity check against every way of tampering with the stored rows
// (written straight into the tables with every trigger off, as the database's superuser could).
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, litteral, PELVARIN } from "./base-essai.mjs";

const json = (o) => `${litteral(JSON.stringify(o))}::jsonb`;
const BAUME = `(select id from public.produits where nom = 'Baume lavande 50 ml')`;

function vendre(
  lignes,
  { mode = "especes", remise = { type: "pourcent", valeur: 0 }, donne = null, client = null, qui = "camille", detail = "" } = {},
) {
  return {
    qui,
    sql: `select public.caisse_encaisser(e => '${PELVARIN}', lignes => ${json(lignes)}, remise => ${json(remise)},
      mode => ${litteral(mode)}, client => ${client ? json(client) : "null"}, donne => ${donne ?? "null"},
      caisse => 'ordinateur', reference => '', mode_detail => ${litteral(detail)}) as v`,
  };
}
const ligne = (nom, qte, prix, tva = 20, produit_id = null) => ({ produit_id, variante_id: null, nom, qte, prix, tva });
const verifier = (qui = "camille") => ({ qui, sql: `select public.caisse_verifier('${PELVARIN}') as resultat` });
const cloturer = ({ fond = "null", compte = "null", suivant = "null", note = "" } = {}) => ({
  qui: "camille",
  sql:
    `select public.caisse_cloturer(e => '${PELVARIN}', fond => ${fond}, compte => ${compte}, fond_suivant => ` +
    `${suivant}, note => ${litteral(note)}) as c`,
});
const proprietaire = (sql) => ({ qui: "proprietaire", sql });
const sansDeclencheurs = proprietaire(`select set_config('session_replication_role', 'replica', true) as resultat`);
const valeur = (etape) => {
  assert.ok(!etape.erreur, etape.erreur);
  return Object.values(etape.lignes[0])[0];
};
const ticket = (n) => `source = 'caisse' and entreprise_id = '${PELVARIN}' and (details ->> 'numero')::integer = ${n}`;

test("a sale is numbered and priced by the server: lines, discount spread over two rates, change", async () => {
  const [r] = await scenario([
    vendre([ligne("Baume", 2, 12.5, 20), ligne("Tisane", 1, 8.4, 5.5)], { remise: { type: "pourcent", valeur: 10 }, donne: 40 }),
  ]);
  const v = valeur(r);
  assert.equal(v.brut, 30.06);
  assert.equal(v.tva, 4.14);
  assert.equal(v.details.numero, 2, "the seeded ticket is number 1");
  assert.equal(v.details.sous_total, 33.4);
  assert.deepEqual(v.details.remise, { type: "pourcent", valeur: 10, montant: 3.34 });
  assert.deepEqual(v.details.tva_detail, [
    { taux: 5.5, ht: 7.17, tva: 0.39, ttc: 7.56 },
    { taux: 20, ht: 18.75, tva: 3.75, ttc: 22.5 },
  ]);
  assert.deepEqual(
    v.details.lignes.map((l) => l.total),
    [25, 8.4],
  );
  assert.equal(v.details.donne, 40);
  assert.equal(v.details.rendu, 9.94);
  assert.equal(v.details.vendeur, "a1000000-0000-4000-8000-000000000001");
  assert.match(v.details.empreinte, /^[0-9a-f]{64}$/);
});

test("discounts and cash follow the register rules", async () => {
  const cas = [
    [
      "a euro discount above the subtotal",
      [ligne("A", 1, 12.3)],
      { mode: "carte", remise: { type: "euros", valeur: 50 } },
      { brut: 0, rem: 12.3 },
    ],
    [
      "a percentage above 100 counts as 100",
      [ligne("A", 1, 12.3)],
      { mode: "carte", remise: { type: "pourcent", valeur: 150 } },
      { brut: 0, rem: 12.3 },
    ],
    ["cash without an amount given", [ligne("A", 1, 12.3)], {}, { brut: 12.3, rem: 0, donne: 12.3, rendu: 0 }],
    ["cash of 20 for 12.30", [ligne("A", 1, 12.3)], { donne: 20 }, { brut: 12.3, rem: 0, donne: 20, rendu: 7.7 }],
    ["a card sale keeps no cash", [ligne("A", 1, 12.3)], { mode: "carte", donne: 20, detail: "Terminal" }, { brut: 12.3, rem: 0 }],
    ["a quantity of 1.5", [ligne("A", 1.5, 3.33)], { mode: "autre", detail: "Chèque" }, { brut: 5, rem: 0 }],
  ];
  for (const [description, lignes, options, attendu] of cas) {
    const [r] = await scenario([vendre(lignes, options)]);
    const v = valeur(r);
    const vu = { brut: v.brut, rem: v.details.remise.montant };
    if ("donne" in attendu) Object.assign(vu, { donne: v.details.donne, rendu: v.details.rendu });
    assert.deepEqual(vu, attendu, description);
    if (!("donne" in attendu)) assert.equal(v.details.donne, undefined, description);
  }
  const refus = [
    ["an empty ticket", [], {}, /Le ticket est vide/],
    ["cash below the total", [ligne("A", 1, 12.3)], { donne: 10 }, /moins que le total/],
    ["a quantity of 0", [ligne("A", 0, 12.3)], {}, /plus grande que 0/],
    ["a negative price", [ligne("A", 1, -1)], {}, /négatif/],
    ["an unknown mode", [ligne("A", 1, 1)], { mode: "bitcoin" }, /Mode de paiement inconnu/],
    ["a product of another firm", [ligne("A", 1, 1, 20, "f0000000-0000-4000-8000-00000000dead")], {}, /Article inconnu/],
  ];
  for (const [description, lignes, options, message] of refus) {
    const [r] = await scenario([vendre(lignes, options)]);
    assert.match(r.erreur ?? "", message, description);
  }
});

test("a sale takes tracked products out of stock and its cancellation puts them back", async () => {
  const stock = proprietaire(`select stock from public.produits where nom = 'Baume lavande 50 ml'`);
  const [vente, apres, annulation, retour, deuxieme] = await scenario([
    {
      ...vendre([{ produit_id: null, variante_id: null, nom: "x", qte: 1, prix: 1, tva: 20 }]),
      sql:
        `select public.caisse_encaisser(e => '${PELVARIN}',
      lignes => jsonb_build_array(jsonb_build_object('produit_id', ${BAUME}, 'variante_id', null, 'nom', ` +
        `'Baume lavande 50 ml', 'qte', 2, 'prix', 15, 'tva', 20)),
      remise => '{"type":"pourcent","valeur":0}', mode => 'carte', client => '{"id":null,"nom":"a@b.fr","email":"a@b.fr"}', donne => null,
      caisse => 'ordinateur', reference => '', mode_detail => 'Terminal') as v`,
    },
    stock,
    {
      qui: "camille",
      sql:
        `select public.caisse_annuler(e => '${PELVARIN}', v => (select id from public.ventes where ${ticket(2)}), ` +
        `motif => ' erreur de saisie ') as a`,
    },
    stock,
    {
      qui: "camille",
      sql:
        `select public.caisse_annuler(e => '${PELVARIN}', v => (select id from public.ventes where ${ticket(2)}), ` +
        `motif => 'encore') as a`,
    },
  ]);
  assert.equal(valeur(vente).details.client.nom, "a@b.fr");
  assert.equal(valeur(apres), 12);
  const a = valeur(annulation);
  assert.equal(a.brut, -30);
  assert.equal(a.tva, -5);
  assert.deepEqual([a.details.numero, a.details.annule_numero, a.details.motif, a.details.mode], [3, 2, "erreur de saisie", "carte"]);
  assert.deepEqual(
    a.details.lignes.map((l) => [l.qte, l.total]),
    [[-2, -30]],
  );
  assert.equal(valeur(retour), 14);
  assert.match(deuxieme.erreur ?? "", /déjà annulé/);
});

test("the closure expects the float plus the cash taken, cancellations included, and numbers its Z", async () => {
  const etapes = await scenario([
    vendre([ligne("A", 1, 30)]),
    {
      qui: "camille",
      sql:
        `select public.caisse_annuler(e => '${PELVARIN}', v => (select id from public.ventes where ${ticket(2)}), ` +
        `motif => 'erreur') as a`,
    },
    vendre([ligne("B", 1, 10)]),
    vendre([ligne("C", 1, 8)], { mode: "carte" }),
    cloturer({ fond: 50, compte: 65, suivant: 50, note: "pourboire" }),
    vendre([ligne("D", 1, 5)]),
    cloturer(),
  ]);
  const z1 = valeur(etapes[4]);
  assert.deepEqual(
    [z1.numero, z1.type, z1.premier_ticket, z1.dernier_ticket, z1.nb_tickets, z1.nb_annulations, z1.total_ttc],
    [1, "jour", 1, 5, 4, 1, 33],
    "the first closure covers the seeded ticket and the four made here",
  );
  assert.deepEqual([z1.fond, z1.especes_attendues, z1.especes_comptees, z1.ecart, z1.fond_suivant], [50, 60, 65, 5, 50]);
  assert.deepEqual(z1.par_mode, { autre: 15, carte: 8, especes: 10 });
  const z2 = valeur(etapes[6]);
  assert.deepEqual(
    [z2.numero, z2.premier_ticket, z2.dernier_ticket, z2.fond, z2.especes_comptees, z2.ecart, z2.especes_attendues],
    [2, 6, 6, null, null, null, 5],
  );
  assert.equal(z2.debut, z1.fin);
});

test("a day closure in a new month makes the month closure of the months before, once", async () => {
  const etapes = await scenario([
    proprietaire(`insert into public.clotures_caisse (entreprise_id, numero, type, periode, fin, nb_tickets, total_ttc, par_mode)
      values ('${PELVARIN}', 0, 'jour', '2000-11-30', '2000-11-30T18:00:00Z', 3, 42, '{"especes": 42}') returning numero`),
    cloturer(),
    cloturer(),
    proprietaire(
      `select numero, type, periode, total_ttc, par_mode from public.clotures_caisse where entreprise_id = ` +
        `'${PELVARIN}' and type <> 'jour' order by numero`,
    ),
    verifier(),
  ]);
  assert.deepEqual(etapes[3].lignes, [
    { numero: 3, type: "mois", periode: "2000-11", total_ttc: 42, par_mode: { especes: 42 } },
    { numero: 4, type: "annee", periode: "2000", total_ttc: 42, par_mode: { especes: 42 } },
  ]);
  assert.equal(valeur(etapes[4]).ok, true);
});

test("the register functions check the caller: the register right inside the firm", async () => {
  const appels = [
    vendre([ligne("A", 1, 1)]).sql,
    `select public.caisse_annuler(e => '${PELVARIN}', v => 'caisse:PV-0001', motif => 'x') as resultat`,
    cloturer().sql,
    verifier().sql,
  ];
  const cas = [
    ["a member without the register right", "lucas", /pas accès à ce module/],
    ["a member of another firm", "ines", /ne fais pas partie/],
    ["the publishable key", "anon", /permission denied|connect/],
  ];
  for (const sql of appels) {
    for (const [description, qui, message] of cas) {
      const [r] = await scenario([{ qui, sql }]);
      assert.match(r.erreur ?? "", message, `${description} : ${sql.slice(0, 40)}`);
    }
  }
  const [ok] = await scenario([{ qui: "nora", sql: appels[0] }]);
  assert.ok(!ok.erreur, ok.erreur);
});

test("nobody changes or removes a register ticket, a closure or the counters, not even the owner", async () => {
  const ecritures = [
    ["a member updates a ticket", "camille", `update public.ventes set brut = 0 where ${ticket(1)} returning 1`],
    ["a member deletes a ticket", "camille", `delete from public.ventes where ${ticket(1)} returning 1`],
    [
      "a member adds a ticket",
      "camille",
      `insert into public.ventes (entreprise_id, source, brut) values ('${PELVARIN}', 'caisse', 1) returning 1`,
    ],
    ["the owner updates a ticket", "proprietaire", `update public.ventes set brut = 0 where ${ticket(1)} returning 1`],
    ["the owner deletes a ticket", "proprietaire", `delete from public.ventes where ${ticket(1)} returning 1`],
    [
      "the owner turns a ticket into another sale",
      "proprietaire",
      `update public.ventes set source = 'shopify' where ${ticket(1)} returning 1`,
    ],
    [
      "the owner turns another sale into a ticket",
      "proprietaire",
      `update public.ventes set source = 'caisse' where id = 'shopify:1001' returning 1`,
    ],
    ["the owner updates a closure", "proprietaire", `update public.clotures_caisse set total_ttc = 0 returning 1`],
    ["the owner deletes a closure", "proprietaire", `delete from public.clotures_caisse returning 1`],
    ["the owner updates the counters", "proprietaire", `update public.caisse_compteurs set total_perpetuel = 0 returning 1`],
    ["a member updates the counters", "camille", `update public.caisse_compteurs set total_perpetuel = 0 returning 1`],
  ];
  for (const [description, qui, sql] of ecritures) {
    const [, r] = await scenario([cloturer(), { qui, sql }]);
    assert.equal(r.code, "42501", `${description} : ${JSON.stringify(r)}`);
  }
  const [autre] = await scenario([
    proprietaire(`update public.ventes set libelle = 'Commande' where id = 'shopify:1001' returning 1 as fait`),
  ]);
  assert.deepEqual(autre.lignes, [{ fait: 1 }], "other sales stay editable by the server");
  const [firme] = await scenario([proprietaire(`delete from public.entreprises where id = '${PELVARIN}' returning 1 as fait`)]);
  assert.deepEqual(firme.lignes, [{ fait: 1 }], "removing the whole firm takes its register along");
});

test("closures and counters are read with the register or finance right, inside the firm only", async () => {
  const cas = [
    ["camille", 1, 1],
    ["nora", 1, 1],
    ["lucas", 0, 0],
    ["ines", 0, 0],
  ];
  for (const [qui, clotures, compteurs] of cas) {
    const [, c, n] = await scenario([
      cloturer(),
      { qui, sql: `select id from public.clotures_caisse where entreprise_id = '${PELVARIN}'` },
      { qui, sql: `select total_perpetuel from public.caisse_compteurs where entreprise_id = '${PELVARIN}'` },
    ]);
    assert.deepEqual([c.lignes?.length ?? 0, n.lignes?.length ?? 0], [clotures, compteurs], qui);
  }
});

// Tickets 1 (seed) to 4, closures Z1 (after ticket 3) and Z2 (after ticket 4).
const REGISTRE = [
  vendre([ligne("A", 1, 10)]),
  vendre([ligne("B", 2, 4.5, 5.5)], { mode: "carte" }),
  cloturer({ fond: 20, compte: 30 }),
  vendre([ligne("C", 1, 7)], { mode: "autre", detail: "Chèque" }),
  cloturer(),
];

test("the integrity check finds a clean register intact", async () => {
  const etapes = await scenario([...REGISTRE, verifier("nora")]);
  assert.deepEqual(valeur(etapes.at(-1)), { ok: true, tickets: 4, clotures: 2, probleme: "" });
  const [vide] = await scenario([
    { qui: "ines", sql: `select public.caisse_verifier('e2000000-0000-4000-8000-000000000001') as resultat` },
  ]);
  assert.deepEqual(valeur(vide), { ok: true, tickets: 1, clotures: 0, probleme: "" });
});

test("the integrity check names the first broken link of every kind of tampering", async () => {
  const cas = [
    ["an amount changed", `update public.ventes set brut = brut + 1 where ${ticket(3)}`, /ticket n° 000003 a été modifié/],
    ["a date changed", `update public.ventes set date = date - interval '1 hour' where ${ticket(2)}`, /ticket n° 000002 a été modifié/],
    [
      "a payment mode changed",
      `update public.ventes set details = jsonb_set(details, '{mode}', '"especes"') where ${ticket(3)}`,
      /ticket n° 000003 a été modifié/,
    ],
    [
      "a line changed",
      `update public.ventes set details = jsonb_set(details, '{lignes,0,nom}', '"Z"') where ${ticket(4)}`,
      /ticket n° 000004 a été modifié/,
    ],
    ["the first ticket deleted", `delete from public.ventes where ${ticket(1)}`, /ticket n° 000001 manque/],
    ["a middle ticket deleted", `delete from public.ventes where ${ticket(2)}`, /ticket n° 000002 manque/],
    ["the last ticket deleted", `delete from public.ventes where ${ticket(4)}`, /ticket n° 000004 manque/],
    [
      "a ticket inserted without number",
      `insert into public.ventes (entreprise_id, source, brut) values ('${PELVARIN}', 'caisse', 5)`,
      /sans numéro a été ajouté/,
    ],
    [
      "a ticket inserted after the last",
      `insert into public.ventes (entreprise_id, source, brut, details)
      select entreprise_id, source, brut, details || '{"numero": 5}' from public.ventes where ${ticket(4)}`,
      /ticket n° 000005 a été modifié ou ajouté/,
    ],
    [
      "a ticket inserted in the middle",
      `insert into public.ventes (entreprise_id, source, brut, date, details)
      select entreprise_id, source, brut, date, details from public.ventes where ${ticket(2)}`,
      /ticket n° 000002 (a été modifié|apparaît deux fois)/,
    ],
    [
      "two tickets swapped",
      `update public.ventes set details = jsonb_set(details, '{numero}', to_jsonb(5 - (details ->> 'numero')::integer))
      where source = 'caisse' and entreprise_id = '${PELVARIN}' and (details ->> 'numero')::integer in (2, 3)`,
      /ticket n° 000002 a été modifié/,
    ],
    ["a closure changed", `update public.clotures_caisse set especes_comptees = 29 where numero = 1`, /clôture Z0001 a été modifiée/],
    [
      "a closure's figures moved to another ticket",
      `update public.clotures_caisse set ticket_chaine = 2 where numero = 1`,
      /clôture Z0001 a été modifiée/,
    ],
    ["the first closure deleted", `delete from public.clotures_caisse where numero = 1`, /clôture Z0001 manque/],
    ["the last closure deleted", `delete from public.clotures_caisse where numero = 2`, /clôture Z0002 manque/],
    [
      "a closure inserted",
      `insert into public.clotures_caisse (entreprise_id, numero, type, periode, fin, empreinte)
      values ('${PELVARIN}', 3, 'jour', '2026-12-31', now(), 'faux')`,
      /clôture Z0003 a été modifiée/,
    ],
  ];
  for (const [description, sql, message] of cas) {
    const etapes = await scenario([...REGISTRE, sansDeclencheurs, proprietaire(`${sql} returning 1 as n`), verifier()]);
    const modifie = etapes.at(-2);
    assert.ok(!modifie.erreur && modifie.lignes.length > 0, `${description} : ${JSON.stringify(modifie)}`);
    const r = valeur(etapes.at(-1));
    assert.equal(r.ok, false, description);
    assert.match(r.probleme, message, description);
  }
});

test("each rate of a ticket takes its share of the total to the cent, the highest what is left, so the shares make the total", async () => {
  const cas = [
    [
      "two rates of 1.50 with 1 cent off",
      [ligne("A", 1, 1.5, 5.5), ligne("B", 1, 1.5, 20)],
      { type: "euros", valeur: 0.01 },
      2.99,
      [
        { taux: 5.5, ttc: 1.5 },
        { taux: 20, ttc: 1.49 },
      ],
    ],
    [
      "a half cent that a rounded quotient would lose",
      [ligne("A", 1, 0.03, 5.5), ligne("B", 1, 5.97, 20)],
      { type: "euros", valeur: 1 },
      5,
      [
        { taux: 5.5, ttc: 0.03 },
        { taux: 20, ttc: 4.97 },
      ],
    ],
    [
      "three rates and a third off",
      [ligne("A", 1, 1, 5.5), ligne("B", 1, 1, 10), ligne("C", 1, 1, 20)],
      { type: "pourcent", valeur: 33.33 },
      2,
      [
        { taux: 5.5, ttc: 0.67 },
        { taux: 10, ttc: 0.67 },
        { taux: 20, ttc: 0.66 },
      ],
    ],
  ];
  for (const [description, lignes, remise, brut, parts] of cas) {
    const [r] = await scenario([vendre(lignes, { mode: "carte", remise })]);
    const v = valeur(r);
    assert.equal(v.brut, brut, description);
    assert.deepEqual(
      v.details.tva_detail.map(({ taux, ttc }) => ({ taux, ttc })),
      parts,
      description,
    );
    const somme = v.details.tva_detail.reduce((s, t) => s + Math.round(t.ttc * 100), 0);
    assert.equal(somme, Math.round(brut * 100), description);
    for (const t of v.details.tva_detail) assert.equal(Math.round((t.ht + t.tva) * 100), Math.round(t.ttc * 100), description);
  }
});

// A ticket sealed by the first content rule, as the register made them before: its fingerprint
// leaves the creation instant out and it carries no rule mark.
const ticketAncien = [
  sansDeclencheurs,
  proprietaire(`insert into public.ventes (id, entreprise_id, source, date, libelle, brut, tva, frais, net, details, created_at)
    values ('ancien', '${PELVARIN}', 'caisse', '2026-12-15T09:00:00Z', 'Ticket n° 000002', 12, 2, 0, 12,
            '{"numero": 2, "mode": "especes", "lignes": [{"nom": "A", "qte": 1, "prix": 12, "tva": 20, "total": 12}]}',
            '2026-12-15T09:00:00Z') returning 1 as n`),
  proprietaire(`update public.ventes v set details = v.details || jsonb_build_object('empreinte',
      public.caisse_empreinte_ticket(v, (select derniere_empreinte from public.caisse_compteurs where entreprise_id = '${PELVARIN}')))
    where id = 'ancien' returning 1 as n`),
  proprietaire(`update public.caisse_compteurs set dernier_numero = 2, total_perpetuel = total_perpetuel + 12,
      derniere_empreinte = (select details ->> 'empreinte' from public.ventes where id = 'ancien')
    where entreprise_id = '${PELVARIN}' returning 1 as n`),
  proprietaire(`select set_config('session_replication_role', 'origin', true) as resultat`),
];

test("tickets sealed from now on cover their creation instant and say which rule sealed them; older ones still verify", async () => {
  const base = [...ticketAncien, vendre([ligne("B", 1, 7)]), verifier()];
  const etapes = await scenario(base);
  assert.deepEqual(valeur(etapes.at(-1)), { ok: true, tickets: 3, clotures: 0, probleme: "" });
  assert.equal(valeur(etapes.at(-2)).details.regle_empreinte, 2);
  const cas = [
    [
      "the creation instant of a new ticket changed",
      `update public.ventes set created_at = created_at - interval '1 day' where ${ticket(3)}`,
      /ticket n° 000003 a été modifié/,
    ],
    [
      "a new ticket passed off as an old one",
      `update public.ventes set details = details - 'regle_empreinte' where ${ticket(3)}`,
      /ticket n° 000003 a été modifié/,
    ],
    [
      "a rule that does not exist",
      `update public.ventes set details = jsonb_set(details, '{regle_empreinte}', '3') where ${ticket(3)}`,
      /ticket n° 000003 a été modifié/,
    ],
    [
      "an old ticket given the new mark",
      `update public.ventes set details = details || '{"regle_empreinte": 2}' where id = 'ancien'`,
      /ticket n° 000002 a été modifié/,
    ],
    ["an amount of an old ticket changed", `update public.ventes set brut = 13 where id = 'ancien'`, /ticket n° 000002 a été modifié/],
  ];
  for (const [description, sql, message] of cas) {
    const suite = await scenario([...base.slice(0, -1), sansDeclencheurs, proprietaire(`${sql} returning 1 as n`), verifier()]);
    const modifie = suite.at(-2);
    assert.ok(!modifie.erreur && modifie.lignes.length > 0, `${description} : ${JSON.stringify(modifie)}`);
    const r = valeur(suite.at(-1));
    assert.equal(r.ok, false, description);
    assert.match(r.probleme, message, description);
  }
});

test("every ticket counts in every breakdown of the closure and of the day in progress, with or without mode and lines", async () => {
  const enCours = { qui: "camille", sql: `select public.caisse_en_cours('${PELVARIN}') as f` };
  const etapes = await scenario([
    vendre([ligne("A", 1, 50)]),
    vendre([ligne("B", 1, 12, 10)], { mode: "carte" }),
    enCours,
    cloturer({ fond: 20 }),
    enCours,
  ]);
  const attendu = {
    nb_tickets: 3,
    nb_annulations: 0,
    total_ttc: 77,
    especes: 50,
    par_mode: { autre: 15, carte: 12, especes: 50 },
    tva_detail: [
      { taux: 10, ht: 10.91, tva: 1.09 },
      { taux: 20, ht: 54.17, tva: 10.83 },
    ],
  };
  assert.deepEqual(
    valeur(etapes[2]),
    attendu,
    "the seeded ticket has neither mode nor lines: it counts under « autre », at the rate its VAT makes",
  );
  const z = valeur(etapes[3]);
  assert.deepEqual(
    {
      nb_tickets: z.nb_tickets,
      nb_annulations: z.nb_annulations,
      total_ttc: z.total_ttc,
      especes: z.especes_attendues - 20,
      par_mode: z.par_mode,
      tva_detail: z.tva_detail,
    },
    attendu,
  );
  const somme = (o) => Math.round(Object.values(o).reduce((s, x) => s + x, 0) * 100);
  assert.equal(somme(z.par_mode), 7700);
  assert.equal(
    z.tva_detail.reduce((s, t) => s + Math.round((t.ht + t.tva) * 100), 0),
    7700,
  );
  assert.deepEqual(valeur(etapes[4]), { nb_tickets: 0, nb_annulations: 0, total_ttc: 0, especes: 0, par_mode: {}, tva_detail: [] });
  const [autre] = await scenario([{ qui: "ines", sql: `select public.caisse_en_cours('${PELVARIN}') as f` }]);
  assert.match(autre.erreur ?? "", /pas accès|ne fais pas partie/);
});
