// Mail sorting on the server: one journal entry per key and firm, one event per mail source and
// firm, switches written by admins only, and `a_droit` telling a member's module rights.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, PELVARIN, ATELIER } from "./base-essai.mjs";

const entree = (firme, cle) =>
  `insert into public.tri_mails_journal (entreprise_id, cle, type) values ('${firme}', '${cle}', 'rdv') returning statut`;
const evenement = (firme, sourceId, source = "mail") =>
  `insert into public.evenements (entreprise_id, titre, debut, source, source_id)
   values ('${firme}', 'Rendez-vous', '2027-01-10T10:00:00Z', '${source}', ` +
  `${sourceId === null ? "null" : `'${sourceId}'`}) returning 1 as fait`;

test("a journal key is taken once per firm: the second row is refused as a unique key, another firm has its own", async () => {
  const [premiere, seconde] = await scenario([
    { qui: "camille", sql: entree(PELVARIN, "ics:uid-1@essai") },
    { qui: "nora", sql: entree(PELVARIN, "ics:uid-1@essai") },
  ]);
  assert.deepEqual(premiere.lignes, [{ statut: "en_cours" }]);
  assert.equal(seconde.code, "23505", JSON.stringify(seconde));
  const [ici, ailleurs] = await scenario([
    { qui: "camille", sql: entree(PELVARIN, "ics:uid-2@essai") },
    { qui: "ines", sql: entree(ATELIER, "ics:uid-2@essai") },
  ]);
  assert.ok(!ici.erreur && !ailleurs.erreur, JSON.stringify([ici, ailleurs]));
});

test("journal rows keep their values to the listed ones and their sizes", async () => {
  const cas = [
    [`insert into public.tri_mails_journal (entreprise_id, cle, type) values ('${PELVARIN}', 'x', 'autre') returning 1`, "23514"],
    [
      `insert into public.tri_mails_journal (entreprise_id, cle, type, statut) values ('${PELVARIN}', 'x', 'rdv', 'perdu') returning 1`,
      "23514",
    ],
    [
      `insert into public.tri_mails_journal (entreprise_id, cle, type) values ('${PELVARIN}', repeat('k', 601), 'rdv') returning 1`,
      "23514",
    ],
    [
      `insert into public.tri_mails_journal (entreprise_id, cle, type, objet) values ('${PELVARIN}', 'x', 'rdv', ` +
        `repeat('o', 301)) returning 1`,
      "23514",
    ],
    [
      `insert into public.tri_mails_journal (entreprise_id, cle, type) values ('${PELVARIN}', repeat('k', 600), 'rdv') returning 1`,
      undefined,
    ],
    [
      `insert into public.tri_mails_journal (entreprise_id, cle, type, statut) values ('${PELVARIN}', ` +
        `'message:m1@essai', 'message', 'erreur') returning 1`,
      undefined,
    ],
  ];
  for (const [sql, code] of cas) {
    const [r] = await scenario([{ qui: "camille", sql }]);
    assert.equal(r.code, code, `${sql} : ${JSON.stringify(r)}`);
  }
});

test("one event per mail source in a firm; events without a source id, or from elsewhere, are not held to it", async () => {
  const [a, b, c, d, e, f] = await scenario([
    { qui: "camille", sql: evenement(PELVARIN, "ics:rdv-1") },
    { qui: "camille", sql: evenement(PELVARIN, "ics:rdv-1") },
    { qui: "camille", sql: evenement(PELVARIN, null) },
    { qui: "camille", sql: evenement(PELVARIN, null) },
    { qui: "camille", sql: evenement(PELVARIN, "ics:rdv-1", "reservation") },
    { qui: "ines", sql: evenement(ATELIER, "ics:rdv-1") },
  ]);
  assert.ok(!a.erreur, a.erreur);
  assert.equal(b.code, "23505", JSON.stringify(b));
  for (const r of [c, d, e, f]) assert.ok(!r.erreur, r.erreur);
});

test("a journal entry names only an event of its own firm", async () => {
  const ICI = "ee000000-0000-4000-8000-0000000000d1";
  const AILLEURS = "ee000000-0000-4000-8000-0000000000d2";
  const [, ici, ailleurs] = await scenario([
    {
      qui: "proprietaire",
      sql: `insert into public.evenements (id, entreprise_id, titre, debut) values
      ('${ICI}', '${PELVARIN}', 'Ici', now()), ('${AILLEURS}', '${ATELIER}', 'Ailleurs', now()) returning 1`,
    },
    {
      qui: "camille",
      sql:
        `insert into public.tri_mails_journal (entreprise_id, cle, type, evenement_id) values ('${PELVARIN}', 'a', ` +
        `'rdv', '${ICI}') returning 1 as fait`,
    },
    {
      qui: "camille",
      sql:
        `insert into public.tri_mails_journal (entreprise_id, cle, type, evenement_id) values ('${PELVARIN}', 'b', ` +
        `'rdv', '${AILLEURS}') returning 1 as fait`,
    },
  ]);
  assert.ok(!ici.erreur, ici.erreur);
  assert.equal(ailleurs.code, "23503", JSON.stringify(ailleurs));
});

test("a journal entry names only a received invoice of its own firm, and forgets it when the invoice is deleted", async () => {
  const ICI = "ee000000-0000-4000-8000-0000000000f1";
  const AILLEURS = "ee000000-0000-4000-8000-0000000000f2";
  const [, ici, ailleurs, , apres] = await scenario([
    {
      qui: "proprietaire",
      sql: `insert into public.factures_recues (id, entreprise_id, fournisseur_nom) values
      ('${ICI}', '${PELVARIN}', 'Ici'), ('${AILLEURS}', '${ATELIER}', 'Ailleurs') returning 1`,
    },
    {
      qui: "camille",
      sql:
        `insert into public.tri_mails_journal (entreprise_id, cle, type, facture_id) values ('${PELVARIN}', 'f1', ` +
        `'facture', '${ICI}') returning 1 as fait`,
    },
    {
      qui: "camille",
      sql:
        `insert into public.tri_mails_journal (entreprise_id, cle, type, facture_id) values ('${PELVARIN}', 'f2', ` +
        `'facture', '${AILLEURS}') returning 1 as fait`,
    },
    { qui: "proprietaire", sql: `delete from public.factures_recues where id = '${ICI}' returning 1` },
    { qui: "camille", sql: `select facture_id from public.tri_mails_journal where entreprise_id = '${PELVARIN}' and cle = 'f1'` },
  ]);
  assert.ok(!ici.erreur, ici.erreur);
  assert.equal(ailleurs.code, "23503", JSON.stringify(ailleurs));
  assert.deepEqual(apres.lignes, [{ facture_id: null }]);
});

test("the switches: read by the mails module, written by admins only, one row per firm", async () => {
  const ecrire = (
    agenda,
  ) => `insert into public.tri_mails_reglages (entreprise_id, agenda, factures) values ('${PELVARIN}', ${agenda}, true)
    on conflict (entreprise_id) do update set agenda = excluded.agenda returning agenda`;
  const [admin, encore, membre, lucas, etranger, lu] = await scenario([
    { qui: "camille", sql: ecrire(false) },
    { qui: "camille", sql: ecrire(true) },
    { qui: "nora", sql: ecrire(false) },
    { qui: "lucas", sql: `select count(*)::int as n from public.tri_mails_reglages` },
    { qui: "ines", sql: `select count(*)::int as n from public.tri_mails_reglages` },
    { qui: "nora", sql: `select agenda, factures from public.tri_mails_reglages` },
  ]);
  assert.deepEqual(admin.lignes, [{ agenda: false }]);
  assert.deepEqual(encore.lignes, [{ agenda: true }]);
  assert.equal(membre.code, "42501", JSON.stringify(membre));
  assert.deepEqual(lucas.lignes, [{ n: 0 }]);
  assert.deepEqual(etranger.lignes, [{ n: 0 }]);
  assert.deepEqual(lu.lignes, [{ agenda: true, factures: true }]);
});

test("a cursor is unique per firm, mailbox and folder, and its UIDs stay 32-bit", async () => {
  const curseur = (uid) => `insert into public.tri_mails_curseurs (entreprise_id, boite, dossier, uid_validity, dernier_uid)
    values ('${PELVARIN}', 'boite@essai.fr', 'INBOX', 7, ${uid})
    on conflict (entreprise_id, boite, dossier) do update set dernier_uid = excluded.dernier_uid returning dernier_uid::int as uid`;
  const [a, b, n, trop] = await scenario([
    { qui: "nora", sql: curseur(10) },
    { qui: "nora", sql: curseur(20) },
    { qui: "nora", sql: `select count(*)::int as n from public.tri_mails_curseurs` },
    { qui: "nora", sql: curseur(4294967296) },
  ]);
  assert.deepEqual([a.lignes, b.lignes, n.lignes], [[{ uid: 10 }], [{ uid: 20 }], [{ n: 1 }]]);
  assert.equal(trop.code, "23514", JSON.stringify(trop));
});

test("a_droit tells whether the caller may use a module of the firm, and false to anyone outside it", async () => {
  const cas = [
    ["camille", PELVARIN, "mails", true],
    ["nora", PELVARIN, "mails", true],
    ["lucas", PELVARIN, "mails", false],
    ["lucas", PELVARIN, "planning", true],
    ["ines", PELVARIN, "mails", false],
    ["camille", ATELIER, "mails", false],
    ["camille", null, "mails", false],
  ];
  for (const [qui, firme, module, attendu] of cas) {
    const [r] = await scenario([{ qui, sql: `select public.a_droit(${firme ? `'${firme}'` : "null"}, '${module}') as oui` }]);
    assert.deepEqual(r.lignes, [{ oui: attendu }], `${qui}, ${firme}, ${module} : ${JSON.stringify(r)}`);
  }
  const [r] = await scenario([{ qui: "anon", sql: `select public.a_droit('${PELVARIN}', 'mails') as oui` }]);
  assert.equal(r.code, "42501", JSON.stringify(r));
});

test(
  "the journal and the cursors are the mails module's: a member without it, or of another " + "firm, neither reads nor writes them",
  async () => {
    const ID = "ee000000-0000-4000-8000-0000000000e1";
    const lignes = {
      tri_mails_journal: `(id, entreprise_id, cle, type) values ('${ID}', '${PELVARIN}', 'rdv:essai', 'rdv')`,
      tri_mails_curseurs: `(id, entreprise_id, boite) values ('${ID}', '${PELVARIN}', 'boite@essai.fr')`,
    };
    for (const [table, valeurs] of Object.entries(lignes)) {
      for (const [qui, ouvert] of [
        ["camille", true],
        ["nora", true],
        ["lucas", false],
        ["ines", false],
        ["anon", false],
      ]) {
        const [ajout] = await scenario([{ qui, sql: `insert into public.${table} ${valeurs} returning 1 as fait` }]);
        assert.equal(ajout.code, ouvert ? undefined : "42501", `${table}, ${qui} : ${JSON.stringify(ajout)}`);
        const [, lu, change, retire] = await scenario([
          { qui: "proprietaire", sql: `insert into public.${table} ${valeurs} returning 1` },
          { qui, sql: `select id from public.${table} where id = '${ID}'` },
          { qui, sql: `update public.${table} set created_at = created_at where id = '${ID}' returning 1 as fait` },
          { qui, sql: `delete from public.${table} where id = '${ID}' returning 1 as fait` },
        ]);
        const nombre = (r) => (r.erreur ? 0 : r.lignes.length);
        assert.deepEqual([nombre(lu), nombre(change), nombre(retire)], ouvert ? [1, 1, 1] : [0, 0, 0], `${table}, ${qui}`);
      }
    }
  },
);
