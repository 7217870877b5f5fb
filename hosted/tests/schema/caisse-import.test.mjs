// A register history written in one transaction, as an import does: several insert statements of
// many tickets, two firms in one statement, a statement refused half-way, a closure between them.
// The numbers and fingerprints are the register's own, value for value: every column of the
// fixture is fixed, so its chain is known in advance.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, UTILISATEURS } from "./base-essai.mjs";

const BOUTIQUE = "e3000000-0000-4000-8000-000000000001";
const ATELIER = "e3000000-0000-4000-8000-000000000002";
const proprietaire = (sql) => ({ qui: "proprietaire", sql });

// `n` tickets of `firme` from `premier` on, five minutes apart, every other one paid in cash.
const tickets = (firme, premier, n) => `select '${firme}'::uuid as f, 'import:' || right('${firme}', 1) || ':' || i as id,
    timestamptz '2026-03-02T08:00:00Z' + i * interval '5 minutes' as d, (i % 7 + 1) * 1.25 as b, i
  from generate_series(${premier}, ${premier + n - 1}) i`;
const inserer = (selection) =>
  proprietaire(
    `insert into public.ventes (id, entreprise_id, source, date, libelle, brut, tva, frais, net, details, created_at)
  select id, f, 'caisse', d, '', b, round(b / 6, 2), 0, b,
         jsonb_build_object('mode', case when i % 2 = 0 then 'especes' else 'carte' end,
                            'lignes', jsonb_build_array(jsonb_build_object('nom', 'Article ' || i, 'qte', 1, ` +
      `'prix', b, 'tva', 20, 'total', b))),
         d + interval '1 second'
  from (${selection}) t returning 1 as n`,
  );

const HISTOIRE = [
  proprietaire(`insert into public.entreprises (id, nom, slug) values ('${BOUTIQUE}', 'Boutique importée', 'boutique-importee'),
    ('${ATELIER}', 'Atelier importé', 'atelier-importe') returning 1 as n`),
  proprietaire(`insert into public.membres (entreprise_id, user_id, role) values ('${BOUTIQUE}', '${UTILISATEURS.camille}', 'admin'),
    ('${ATELIER}', '${UTILISATEURS.camille}', 'admin') returning 1 as n`),
  inserer(tickets(BOUTIQUE, 1, 300)),
  inserer(`${tickets(BOUTIQUE, 301, 20)} union all ${tickets(ATELIER, 1, 20)} order by i, f`),
  inserer(`${tickets(BOUTIQUE, 321, 5)} union all select '${BOUTIQUE}'::uuid, 'import:1:7', now(), 1, 0`),
  proprietaire(`insert into public.clotures_caisse (id, entreprise_id, numero, type, periode, debut, fin, created_at)
    values ('c3000000-0000-4000-8000-000000000001', '${BOUTIQUE}', 0, 'jour', '2026-03-03',
            '2026-03-02T08:00:00Z', '2026-03-03T19:00:00Z', '2026-03-03T19:00:00Z') returning 1 as n`),
  inserer(tickets(BOUTIQUE, 321, 1)),
  inserer(tickets(BOUTIQUE, 322, 179)),
];

const lire = [
  proprietaire(`select v.entreprise_id as firme, count(*) as tickets, min((v.details ->> 'numero')::integer) as premier,
      max((v.details ->> 'numero')::integer) as dernier,
      count(*) filter (where v.libelle = 'Ticket n° ' || lpad(v.details ->> 'numero', 6, '0')) as libelles,
      count(*) filter (where v.details ->> 'regle_empreinte' = '2') as regle
    from public.ventes v where v.entreprise_id in ('${BOUTIQUE}', '${ATELIER}') and v.source = 'caisse'
    group by 1 order by 1`),
  proprietaire(`select entreprise_id as firme, dernier_numero, derniere_empreinte, total_perpetuel, dernier_z, derniere_empreinte_z
    from public.caisse_compteurs where entreprise_id in ('${BOUTIQUE}', '${ATELIER}') order by 1`),
  proprietaire(`select numero, ticket_chaine, total_perpetuel, empreinte from public.clotures_caisse where entreprise_id = '${BOUTIQUE}'`),
  proprietaire(`select details ->> 'empreinte' as empreinte from public.ventes where id = 'import:1:321'`),
  { qui: "camille", sql: `select public.caisse_verifier('${BOUTIQUE}') as resultat` },
  { qui: "camille", sql: `select public.caisse_verifier('${ATELIER}') as resultat` },
];

const Z1 = "b2b28fb6fb4faed2c0f52b522f8512c37f7209f8d7a23cab2e532cf073f1125e";

test("a long history written in one transaction is numbered and chained as ticket after ticket", async () => {
  const etapes = await scenario([...HISTOIRE, ...lire]);
  const [refus] = etapes.slice(4, 5);
  assert.equal(refus.code, "23505", "a statement refused half-way leaves no number taken");
  for (const e of [...etapes.slice(0, 4), ...etapes.slice(5)]) assert.ok(!e.erreur, e.erreur);
  const [parFirme, compteurs, clotures, ticket321, verifBoutique, verifAtelier] = etapes.slice(HISTOIRE.length).map((e) => e.lignes);
  assert.deepEqual(parFirme, [
    { firme: BOUTIQUE, tickets: 500, premier: 1, dernier: 500, libelles: 500, regle: 500 },
    { firme: ATELIER, tickets: 20, premier: 1, dernier: 20, libelles: 20, regle: 20 },
  ]);
  assert.deepEqual(compteurs, [
    {
      firme: BOUTIQUE,
      dernier_numero: 500,
      derniere_empreinte: "ab93eeae86c00114aef4873d329bd0bea3937e657bed4317d442bc69063d21f8",
      total_perpetuel: 2496.25,
      dernier_z: 1,
      derniere_empreinte_z: Z1,
    },
    {
      firme: ATELIER,
      dernier_numero: 20,
      derniere_empreinte: "0c264d2c76479ca38426a45a99b51d1b8ad00e6ec8012347162e3fae2578d645",
      total_perpetuel: 103.75,
      dernier_z: 0,
      derniere_empreinte_z: "",
    },
  ]);
  assert.deepEqual(clotures, [{ numero: 1, ticket_chaine: 320, total_perpetuel: 1600, empreinte: Z1 }]);
  assert.deepEqual(ticket321, [{ empreinte: "3dfdcc73bfc46f05104169765b6ec3309bd4c91d973841584c16e8ebbe9d91ef" }]);
  assert.deepEqual(Object.values(verifBoutique[0])[0], { ok: true, tickets: 500, clotures: 1, probleme: "" });
  assert.deepEqual(Object.values(verifAtelier[0])[0], { ok: true, tickets: 20, clotures: 0, probleme: "" });
});
