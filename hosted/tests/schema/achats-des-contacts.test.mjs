// Each contact's purchases kept as the sales and invoices are written: the customers list gives, after
// every kind of write, exactly what adding up the contact's sales and paid invoices gives, under each
// reader's rights; the kept totals are read under the sales' and invoices' rules and written by the
// triggers only; and a count over the purchases reads no sale nor invoice.
import { test } from "node:test";
import assert from "node:assert/strict";
import { randomUUID } from "node:crypto";
import { scenario, ATELIER, AVEC_PLANS, plan, UTILISATEURS } from "./base-essai.mjs";
import { session } from "./session-psql.mjs";

const ELISE = "fc000000-0000-4000-8000-0000000000d1";
const BRUNO = "fc000000-0000-4000-8000-0000000000d2";
const CHLOE = "fc000000-0000-4000-8000-0000000000d3";
const DENIS = "fc000000-0000-4000-8000-0000000000d4";
const ZOE = "fc000000-0000-4000-8000-0000000000d5";
const proprietaire = (sql) => ({ qui: "proprietaire", sql });
const vente = (id, date, brut, details) => `('${id}', '${ATELIER}', 'shopify', '${date}', ${brut}, '${JSON.stringify(details)}')`;
const facture = (numero, statut, total, emise, payee, contact) =>
  `('${ATELIER}', 'facture', '${statut}', '${numero}', ${total}, '${emise}', ${payee ? `'${payee}'` : "null"}, '${contact}')`;

// A member of the workshop's firm with only these rights.
const membre = (nom, droits) =>
  proprietaire(`insert into public.membres (entreprise_id, user_id, role, droits)
    values ('${ATELIER}', '${UTILISATEURS[nom]}', 'membre', '${droits}') returning 1`);

const SEMIS = [
  proprietaire(`delete from public.contacts where entreprise_id = '${ATELIER}' returning 1`),
  proprietaire(`delete from public.ventes where entreprise_id = '${ATELIER}' and source <> 'caisse' returning 1`),
  membre("lucas", "{contacts}"),
  membre("nora", "{caisse}"),
  membre("camille", "{compta}"),
  // two contacts share one shop customer; the shop's own counts of Élise are higher than her sales
  proprietaire(`insert into public.contacts (id, entreprise_id, type, nom, source, source_id, infos_boutique) values
    ('${ELISE}', '${ATELIER}', 'client', 'Élise', 'shopify', 'gid-1', '{"commandes": 3, "depense": 40}'),
    ('${BRUNO}', '${ATELIER}', 'client', 'Bruno', 'shopify', 'gid-1', null),
    ('${CHLOE}', '${ATELIER}', 'client', 'Chloé', 'shopify', 'gid-2', '{"commandes": "beaucoup"}'),
    ('${DENIS}', '${ATELIER}', 'client', 'Denis', null, null, null),
    ('${ZOE}', '${ATELIER}', 'fournisseur', 'Zoé', 'shopify', 'gid-3', null)
    returning 1`),
  proprietaire(`insert into public.ventes (id, entreprise_id, source, date, brut, details) values
    ${vente("s-1", "2026-05-01T10:00:00Z", 50, { client_id: "gid-1", rembourse: 5 })},
    ${vente("s-2", "2026-05-20T10:00:00Z", 10.005, { client_id: "gid-1", rembourse: "0.001" })},
    ${vente("s-3", "2026-05-21T23:30:00Z", 80, { client_id: "gid-2", rembourse: "rien" })},
    ${vente("s-4", "2026-05-22T10:00:00Z", 7.5, { client_id: "gid-3" })},
    ${vente("s-5", "2026-05-23T10:00:00Z", 12, { client: "sans identifiant" })}
    returning 1`),
  proprietaire(`insert into public.factures (entreprise_id, type, statut, numero, total_ttc, date_emission, payee_le, contact_id) values
    ${facture("AC-1", "payee", 120.555, "2026-04-01", "2026-04-15", DENIS)},
    ${facture("AC-2", "payee", 10, "2026-04-20", null, DENIS)},
    ${facture("AC-3", "envoyee", 99, "2026-04-21", null, DENIS)},
    ${facture("AC-4", "payee", 33.333, "2026-05-30", null, ELISE)},
    ${facture("AC-5", "payee", 5, "2026-06-01", "2026-06-02", ZOE)}
    returning 1`),
];

// What the list gave before its purchases were kept: every contact's sales and paid invoices added
// up as it is read, under the reader's own rules.
const ADDITION =
  `select c.id, c.entreprise_id,
  greatest(a.n, case when jsonb_typeof(c.infos_boutique -> 'commandes') = 'number' then (c.infos_boutique ->> ` +
  `'commandes')::numeric else 0 end) as achats_n,
  greatest(a.total, case when jsonb_typeof(c.infos_boutique -> 'depense') = 'number' then (c.infos_boutique ` +
  `->> 'depense')::numeric else 0 end) as achats_total,
  a.dernier as dernier_achat
from public.contacts c
cross join lateral (
  select count(*) as n, round(coalesce(sum(x.montant), 0), 2) as total, max(x.quand) as dernier
  from (
    select v.date as quand, v.brut - public.montant_json(v.details ->> 'rembourse') as montant
    from public.ventes v
    where c.source_id is not null and v.entreprise_id = c.entreprise_id and v.details ->> 'client_id' = c.source_id
    union all
    select coalesce(f.payee_le, f.date_emission)::timestamptz, coalesce(f.total_ttc, 0)
    from public.factures f
    where f.entreprise_id = c.entreprise_id and f.contact_id = c.id and f.type = 'facture' and f.statut = 'payee'
  ) x
) a`;

// The list's purchases beside the addition's, as texts: the rows that differ, and how many contacts
// have bought (so that a case where nobody bought anything shows).
const comparaison = (qui) => ({
  qui,
  sql: `select (select count(*) from public.contacts_liste where entreprise_id = '${ATELIER}' and achats_n > 0)::int as acheteurs,
    (select coalesce(jsonb_agg(e), '[]'::jsonb) from (
      (select id, achats_n::text, achats_total::text, dernier_achat::text from public.contacts_liste where entreprise_id = '${ATELIER}'
       except all
       select id, achats_n::text, achats_total::text, dernier_achat::text from (${ADDITION}) r where r.entreprise_id = '${ATELIER}')
      union all
      (select id, achats_n::text, achats_total::text, dernier_achat::text from (${ADDITION}) r where r.entreprise_id = '${ATELIER}'
       except all
       select id, achats_n::text, achats_total::text, dernier_achat::text from public.contacts_liste where entreprise_id = '${ATELIER}')
    ) e) as ecarts`,
});

// Readers: the admin, a member who sees contacts only, one who sees the register's sales, one who
// sees the invoices and the sales; with how many of the contacts each sees as buyers after the seed.
const LECTEURS = [
  ["ines", 5],
  ["lucas", 1],
  ["nora", 4],
  ["camille", 5],
];

// Each write, applied after the ones before it.
const ECRITURES = [
  [
    "a sale moves to another customer",
    [`update public.ventes set details = jsonb_set(details, '{client_id}', '"gid-2"') where id = 's-2' returning 1`],
  ],
  [
    "a sale's amount, refund and date change",
    [
      `update public.ventes set brut = 12.345, details = details || '{"rembourse": "2.5"}', date = ` +
        `'2026-07-01T00:00:00Z' where id = 's-3' returning 1`,
    ],
  ],
  [
    "a sale loses its customer, another gets one",
    [
      `update public.ventes set details = details - 'client_id' where id = 's-4' returning 1`,
      `update public.ventes set details = details || '{"client_id": "gid-3"}' where id = 's-5' returning 1`,
    ],
  ],
  [
    "a change that moves no amount",
    [`update public.ventes set libelle = 'Commande' where entreprise_id = '${ATELIER}' and source = 'shopify' returning 1`],
  ],
  [
    "an invoice is unpaid, another paid, one changes amount and date",
    [
      `update public.factures set statut = 'envoyee' where entreprise_id = '${ATELIER}' and numero = 'AC-1' returning 1`,
      `update public.factures set statut = 'payee', payee_le = '2026-08-01' where entreprise_id = '${ATELIER}' and ` +
        `numero = 'AC-3' returning 1`,
      `update public.factures set total_ttc = 99.999, date_emission = '2026-03-01' where entreprise_id = ` +
        `'${ATELIER}' and numero = 'AC-2' returning 1`,
    ],
  ],
  [
    "a paid invoice changes contact",
    [`update public.factures set contact_id = '${CHLOE}' where entreprise_id = '${ATELIER}' and numero = 'AC-4' returning 1`],
  ],
  [
    "a sale and an invoice are removed",
    [
      `delete from public.ventes where id = 's-1' returning 1`,
      `delete from public.factures where entreprise_id = '${ATELIER}' and numero = 'AC-5' returning 1`,
    ],
  ],
  [
    "many sales and invoices in one statement each",
    [
      `insert into public.ventes (id, entreprise_id, source, date, brut, details)
       select 'lot-' || i, '${ATELIER}', 'shopify', timestamptz '2026-01-01T00:00:00Z' + i * interval '7 hours', 1 + i * 0.013,
         jsonb_build_object('client_id', (array['gid-1', 'gid-2', 'gid-3', 'gid-4', 'lot-' || (i % 50)])[1 + i ` +
        `% 5], 'rembourse', (i % 3)::text)
       from generate_series(1, 600) i returning 1`,
      `insert into public.factures (entreprise_id, type, statut, numero, total_ttc, date_emission, payee_le, contact_id)
       select '${ATELIER}', 'facture', case when i % 4 = 0 then 'envoyee' else 'payee' end, 'LOT-' || i, i * 1.111,
         date '2026-01-01' + i, case when i % 2 = 0 then date '2026-02-01' + i end,
         (array['${ELISE}', '${BRUNO}', '${CHLOE}', '${DENIS}']::uuid[])[1 + i % 4]
       from generate_series(1, 80) i returning 1`,
    ],
  ],
  [
    "one statement changes many sales and invoices",
    [
      `update public.ventes set brut = brut + 0.004 where entreprise_id = '${ATELIER}' and source = 'shopify' returning 1`,
      `update public.factures set statut = 'envoyee' where entreprise_id = '${ATELIER}' and numero like 'LOT-%' and ` +
        `total_ttc > 40 returning 1`,
    ],
  ],
  [
    "contacts' shop ids change",
    [
      `update public.contacts set source_id = 'gid-4' where id = '${CHLOE}' returning 1`,
      `update public.contacts set source_id = 'gid-2' where id = '${DENIS}' returning 1`,
      `update public.contacts set source_id = null where id = '${BRUNO}' returning 1`,
    ],
  ],
  ["a contact is removed, its invoices kept", [`delete from public.contacts where id = '${ELISE}' returning 1`]],
  ["read in another time zone", [`select essai.executer_commande('set local time zone ''Pacific/Kiritimati''')`]],
];

test("the list's purchases equal the addition of the sales and paid invoices after every kind of write, for every reader", async () => {
  const lectures = LECTEURS.map(([qui]) => comparaison(qui));
  const etapes = await scenario([
    ...SEMIS,
    ...lectures,
    ...ECRITURES.flatMap(([, ecritures]) => [...ecritures.map(proprietaire), ...lectures]),
  ]);
  let reste = etapes.slice(SEMIS.length);
  for (const e of etapes.slice(0, SEMIS.length)) assert.ok(!e.erreur, e.erreur);
  const lire = (cas) => {
    const lues = reste.slice(0, lectures.length);
    reste = reste.slice(lectures.length);
    lues.forEach((l, i) => {
      assert.ok(!l.erreur, `${cas}, ${LECTEURS[i][0]}: ${l.erreur}`);
      assert.deepEqual(l.lignes[0].ecarts, [], `${cas}, ${LECTEURS[i][0]}`);
    });
    return lues.map((l) => l.lignes[0].acheteurs);
  };
  assert.deepEqual(
    lire("after the seed"),
    LECTEURS.map(([, n]) => n),
  );
  for (const [cas, ecritures] of ECRITURES) {
    const faites = reste.slice(0, ecritures.length);
    reste = reste.slice(ecritures.length);
    for (const f of faites) assert.ok(!f.erreur, `${cas}: ${f.erreur}`);
    lire(cas);
  }
});

test("the kept purchases of the seed: the sales by shop customer, the paid invoices by contact", async () => {
  const etapes = await scenario([
    ...SEMIS,
    proprietaire(`select client_id, n::int, total::text, dernier from public.achats_ventes where entreprise_id = '${ATELIER}' order by 1`),
    proprietaire(
      `select contact_id::text, n::int, total::text, dernier::text from public.achats_factures where entreprise_id = ` +
        `'${ATELIER}' order by 2, 1`,
    ),
  ]);
  const [ventes, factures] = etapes.slice(SEMIS.length);
  assert.deepEqual(
    ventes.lignes.map((l) => [l.client_id, l.n, l.total, new Date(l.dernier).toISOString()]),
    [
      ["gid-1", 2, "55.004", "2026-05-20T10:00:00.000Z"],
      ["gid-2", 1, "80", "2026-05-21T23:30:00.000Z"],
      ["gid-3", 1, "7.5", "2026-05-22T10:00:00.000Z"],
    ],
  );
  assert.deepEqual(factures.lignes, [
    { contact_id: ELISE, n: 1, total: "33.333", dernier: "2026-05-30" },
    { contact_id: ZOE, n: 1, total: "5", dernier: "2026-06-02" },
    { contact_id: DENIS, n: 2, total: "130.555", dernier: "2026-04-20" },
  ]);
});

test("a firm's kept purchases go with the firm", async () => {
  const restes = proprietaire(`select (select count(*) from public.achats_ventes where entreprise_id = '${ATELIER}')::int as ventes,
    (select count(*) from public.achats_factures where entreprise_id = '${ATELIER}')::int as factures`);
  const etapes = await scenario([
    ...SEMIS,
    restes,
    proprietaire(`delete from public.entreprises where id = '${ATELIER}' returning 1`),
    restes,
  ]);
  const [avant, suppression, apres] = etapes.slice(SEMIS.length);
  assert.deepEqual(avant.lignes, [{ ventes: 3, factures: 3 }]);
  assert.ok(!suppression.erreur, suppression.erreur);
  assert.deepEqual(apres.lignes, [{ ventes: 0, factures: 0 }]);
});

test("the kept purchases are read under the sales' and invoices' rules and written by nobody but their triggers", async () => {
  const lire = (qui) => ({
    qui,
    sql:
      `select (select count(*) from public.achats_ventes)::int as ventes, (select count(*) from ` +
      `public.achats_factures)::int as factures`,
  });
  const ecritures = [
    `insert into public.achats_ventes values ('${ATELIER}', 'gid-9', 1, 1000, now()) returning 1`,
    `update public.achats_ventes set total = 1000 returning 1`,
    `delete from public.achats_ventes returning 1`,
    `insert into public.achats_factures values ('${ATELIER}', '${DENIS}', 1, 1000, current_date) returning 1`,
    `update public.achats_factures set total = 1000 returning 1`,
    `delete from public.achats_factures returning 1`,
  ];
  const etapes = await scenario([
    ...SEMIS,
    ...["ines", "lucas", "nora", "camille", "hugo"].map(lire),
    ...ecritures.map((sql) => ({ qui: "ines", sql })),
    proprietaire(
      `select t, p from unnest(array['public.achats_ventes', 'public.achats_factures']) t, unnest(array['insert', ` +
        `'update', 'delete', 'truncate']) p
      where has_table_privilege('service_role', t, p) or has_table_privilege('anon', t, 'select')`,
    ),
  ]);
  const lues = etapes.slice(SEMIS.length);
  assert.deepEqual(
    lues.slice(0, 5).map((l) => l.lignes?.[0] ?? l.erreur),
    [
      { ventes: 3, factures: 3 },
      { ventes: 0, factures: 0 },
      { ventes: 3, factures: 0 },
      { ventes: 3, factures: 3 },
      { ventes: 0, factures: 0 },
    ],
  );
  for (const e of lues.slice(5, 5 + ecritures.length)) assert.equal(e.code, "42501", JSON.stringify(e));
  assert.deepEqual(lues.at(-1).lignes, []);
});

test("a count or a sort over the purchases reads the kept ones, no sale nor invoice", async () => {
  const requetes = [
    `select count(*) from public.contacts_liste where entreprise_id = '${ATELIER}' and type = 'client' and achats_n > 0`,
    `select id from public.contacts_liste where entreprise_id = '${ATELIER}' and type = 'client' and achats_n > 0
      order by achats_total desc, nom_tri asc nulls first, id asc limit 5`,
  ];
  const etapes = await scenario([AVEC_PLANS, ...requetes.map((r) => plan(r, "ines"))]);
  for (const e of etapes.slice(1)) {
    const texte = e.lignes?.[0]?.plan ?? e.erreur;
    assert.match(texte, /\bon achats_ventes\b/, texte);
    assert.match(texte, /\bon achats_factures\b/, texte);
    assert.doesNotMatch(texte, /\bon (ventes|factures)\b/, texte);
  }
});

test(
  "two sales of one customer written at the same moment both count, whether the customer had bought before or not",
  { skip: process.env.VESTRIO_ESSAI_PGLITE ? "one connection only" : false },
  async () => {
    const entreprise = randomUUID();
    const vente = (client, id) =>
      `insert into public.ventes (id, entreprise_id, source, brut, details) values ('${id}-${client}-${entreprise}', ` +
      `'${entreprise}', 'shopify', 10, '{"client_id": "${client}"}');`;
    const proprietaire = session();
    await proprietaire.envoyer(`
      insert into public.entreprises (id, nom, slug) values ('${entreprise}', 'Deux caisses', 'essai-${entreprise.slice(0, 8)}');
      ${vente("ancien", "avant")}`);
    const premiere = session();
    const seconde = session();
    try {
      for (const client of ["neuf", "ancien"]) {
        await premiere.envoyer(`begin; ${vente(client, "premiere")}`);
        let secondeFinie = false;
        const finSeconde = seconde.envoyer(`begin; ${vente(client, "seconde")} commit;`).then(() => (secondeFinie = true));
        // The second writes while the first is still open: it waits for the first, or has ended.
        for (;;) {
          if (secondeFinie) break;
          if ((await proprietaire.envoyer("select count(*) from pg_locks where not granted;")) !== "0") break;
        }
        await premiere.envoyer("commit;");
        await finSeconde;
      }
      const gardes = await proprietaire.envoyer(
        `select string_agg(client_id || ' ' || n || ' ' || total, ', ' order by client_id) from public.achats_ventes ` +
          `where entreprise_id = '${entreprise}';`,
      );
      assert.equal(gardes, "ancien 3 30, neuf 2 20");
    } finally {
      await proprietaire.envoyer(`delete from public.entreprises where id = '${entreprise}';`);
      for (const s of [premiere, seconde, proprietaire]) s.fermer();
    }
  },
);
