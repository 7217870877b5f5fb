// Tables with their own rules: the firm row, profiles, memberships, access codes, join requests,
// notifications, own-row tables, and the columns the server fills or keeps.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, PELVARIN, ATELIER, UTILISATEURS } from "./base-essai.mjs";

const { camille, lucas, nora, ines, hugo } = UTILISATEURS;

// Each case: the caller, a statement, and the expected outcome: a number of rows, or 'refus'
// (an error carrying the row-rule or privilege code 42501, or the given message).
async function verifier(cas) {
  for (const [description, qui, sql, attendu] of cas) {
    const [r] = await scenario([{ qui, sql }]);
    if (typeof attendu === "number") {
      assert.ok(!r.erreur, `${description} : ${r.erreur}`);
      assert.equal(r.lignes.length, attendu, `${description} : ${JSON.stringify(r.lignes)}`);
    } else {
      assert.ok(r.erreur, `${description} : accepté à tort ${JSON.stringify(r.lignes)}`);
      if (attendu === "refus") assert.equal(r.code, "42501", `${description} : ${r.erreur}`);
      else assert.match(r.erreur, attendu, description);
    }
  }
}

test("a firm row is read by its members and changed by its admins only", async () => {
  await verifier([
    ["anonymous reads no firm", "anon", "select id from public.entreprises", "refus"],
    ["a member reads the firms they belong to", "lucas", "select id from public.entreprises", 1],
    ["a person without firm reads none", "hugo", "select id from public.entreprises", 0],
    [
      "the admin changes the name",
      "camille",
      `update public.entreprises set nom = 'Pelvarin & Cie' where id = '${PELVARIN}' returning id`,
      1,
    ],
    ["a member cannot change the firm", "nora", `update public.entreprises set nom = 'X' where id = '${PELVARIN}' returning id`, 0],
    [
      "an admin of another firm cannot change it",
      "ines",
      `update public.entreprises set nom = 'X' where id = '${PELVARIN}' returning id`,
      0,
    ],
    [
      "the admin notes the VAT-on-debits option and the approved platform",
      "camille",
      `update public.entreprises set tva_debits = true, plateforme_agreee = 'Plateforme A' where id = '${PELVARIN}' returning id`,
      1,
    ],
    [
      "a member cannot note the VAT-on-debits option",
      "nora",
      `update public.entreprises set tva_debits = true where id = '${PELVARIN}' returning id`,
      0,
    ],
    [
      "a member cannot note the approved platform",
      "nora",
      `update public.entreprises set plateforme_agreee = 'X' where id = '${PELVARIN}' returning id`,
      0,
    ],
    [
      "a platform name holds at most 120 characters",
      "camille",
      `update public.entreprises set plateforme_agreee = repeat('p', 121) where id = '${PELVARIN}' returning id`,
      /plateforme_agreee/,
    ],
    [
      "the admin switches modules",
      "camille",
      `update public.entreprises set modules = '{planning,chat}' where id = '${PELVARIN}' returning id`,
      1,
    ],
    [
      "the slug is not changed by a plain update",
      "camille",
      `update public.entreprises set slug = 'autre' where id = '${PELVARIN}' returning id`,
      /ne se change pas ici/,
    ],
    [
      "the money setting is not changed by a plain update",
      "camille",
      `update public.entreprises set argent = '{"montant": "net"}' where id = '${PELVARIN}' returning id`,
      /ne se change pas ici/,
    ],
    [
      "sending the slug unchanged with other fields is accepted",
      "camille",
      `update public.entreprises set slug = 'pelvarin', nom = 'Pelvarin' where id = '${PELVARIN}' returning id`,
      1,
    ],
    ["no client creates a firm directly", "hugo", `insert into public.entreprises (nom, slug) values ('X', 'x') returning id`, "refus"],
    ["no client deletes a firm", "camille", `delete from public.entreprises where id = '${PELVARIN}' returning id`, "refus"],
  ]);
});

test("a profile is seen by its owner, co-members and the admins a request waits on, and changed by its owner", async () => {
  await verifier([
    ["co-members see each other", "lucas", `select id from public.profils where id in ('${camille}', '${nora}')`, 2],
    ["the admin sees the person whose request waits", "camille", `select id from public.profils where id = '${ines}'`, 1],
    ["a member who is not admin does not see the requester", "lucas", `select id from public.profils where id = '${ines}'`, 0],
    ["a person outside every firm sees only themselves", "hugo", "select id from public.profils", 1],
    [
      "the owner changes name and colour",
      "lucas",
      `update public.profils set nom = 'Luc', couleur = '#22C55E' where id = '${lucas}' returning id`,
      1,
    ],
    ["nobody changes another profile", "camille", `update public.profils set nom = 'X' where id = '${lucas}' returning id`, 0],
    [
      "a colour must be a hex colour",
      "lucas",
      `update public.profils set couleur = 'rouge' where id = '${lucas}' returning id`,
      /couleur_check/,
    ],
  ]);
});

test("memberships are read by the firm and changed by its admins, who cannot drop the last admin", async () => {
  await verifier([
    ["a member reads the members of the firm", "lucas", `select user_id from public.membres where entreprise_id = '${PELVARIN}'`, 3],
    ["another firm reads none of them", "ines", `select user_id from public.membres where entreprise_id = '${PELVARIN}'`, 0],
    [
      "the admin changes rights",
      "camille",
      `update public.membres set droits = '{chat}' where user_id = '${lucas}' and entreprise_id = '${PELVARIN}' returning user_id`,
      1,
    ],
    [
      "a member cannot change their own rights",
      "lucas",
      `update public.membres set droits = null where user_id = '${lucas}' returning user_id`,
      0,
    ],
    [
      "a member cannot make themselves admin",
      "nora",
      `update public.membres set role = 'admin' where user_id = '${nora}' returning user_id`,
      0,
    ],
    [
      "no client adds a member directly",
      "camille",
      `insert into public.membres (entreprise_id, user_id) values ('${PELVARIN}', '${hugo}') returning user_id`,
      "refus",
    ],
    [
      "the admin removes a member",
      "camille",
      `delete from public.membres where user_id = '${lucas}' and entreprise_id = '${PELVARIN}' returning user_id`,
      1,
    ],
    [
      "the last admin cannot step down",
      "camille",
      `update public.membres set role = 'membre' where user_id = '${camille}' returning user_id`,
      /garder au moins un admin/,
    ],
    [
      "the last admin cannot be removed",
      "camille",
      `delete from public.membres where user_id = '${camille}' returning user_id`,
      /garder au moins un admin/,
    ],
    [
      "the firm and the person of a membership stay",
      "camille",
      `update public.membres set entreprise_id = '${ATELIER}' where user_id = '${lucas}' returning user_id`,
      "refus",
    ],
  ]);
});

test("access codes and join requests are the admins' and the requester's only", async () => {
  await verifier([
    ["the admin reads the codes", "camille", "select id from public.codes_entreprise", 1],
    ["a member reads no code", "nora", "select id from public.codes_entreprise", 0],
    [
      "the admin deactivates a code",
      "camille",
      `update public.codes_entreprise set actif = false where entreprise_id = '${PELVARIN}' returning id`,
      1,
    ],
    ["a code's use count is the server's", "camille", `update public.codes_entreprise set utilisations = 0 returning id`, "refus"],
    [
      "no client makes a code directly",
      "camille",
      `insert into public.codes_entreprise (entreprise_id, code) values ('${PELVARIN}', 'AB-CDEF-GHJK') returning id`,
      "refus",
    ],
    ["the requester reads their request", "ines", "select id from public.demandes_adhesion", 1],
    ["the admin of the firm reads it", "camille", "select id from public.demandes_adhesion", 1],
    ["a member who is not admin does not", "nora", "select id from public.demandes_adhesion", 0],
    [
      "no client files a request directly",
      "hugo",
      `insert into public.demandes_adhesion (user_id, entreprise_id) values ('${hugo}', '${PELVARIN}') returning id`,
      "refus",
    ],
    ["no client answers a request directly", "camille", `update public.demandes_adhesion set statut = 'acceptee' returning id`, "refus"],
  ]);
});

test("notifications and own-row tables belong to their user only", async () => {
  await verifier([
    ["a user reads their notifications", "lucas", "select id from public.notifications", 1],
    ["nobody reads the notifications of others", "nora", "select id from public.notifications", 0],
    ["a user marks theirs read", "lucas", `update public.notifications set lue = true where user_id = '${lucas}' returning id`, 1],
    ["only the read mark changes", "lucas", `update public.notifications set titre = 'x' returning id`, "refus"],
    [
      "nobody marks the notifications of others",
      "camille",
      `update public.notifications set lue = true where user_id = '${lucas}' returning id`,
      0,
    ],
    [
      "notifications are written by the server",
      "camille",
      `insert into public.notifications (entreprise_id, user_id, type, titre) values ('${PELVARIN}', '${lucas}', ` +
        `'tache', 'x') returning id`,
      "refus",
    ],
    ["a user reads their dashboard", "camille", "select id from public.tableaux_de_bord", 1],
    ["nobody reads the dashboard of others", "nora", "select id from public.tableaux_de_bord", 0],
    [
      "a member saves their own dashboard",
      "nora",
      `insert into public.tableaux_de_bord (entreprise_id, blocs) values ('${PELVARIN}', '[]') returning id`,
      1,
    ],
    [
      "nobody saves a dashboard for another user",
      "nora",
      `insert into public.tableaux_de_bord (entreprise_id, user_id, blocs) values ('${PELVARIN}', '${lucas}', '[]') returning id`,
      "refus",
    ],
    [
      "nobody saves a dashboard in a firm they do not belong to",
      "ines",
      `insert into public.tableaux_de_bord (entreprise_id, blocs) values ('${PELVARIN}', '[]') returning id`,
      "refus",
    ],
    ["nobody changes the dashboard of others", "nora", `update public.tableaux_de_bord set blocs = '[]' returning id`, 0],
    ["a user reads their read marks", "lucas", "select salon_id from public.chat_lus", 1],
    ["nobody reads the read marks of others", "camille", "select salon_id from public.chat_lus", 0],
    [
      "a member with the chat right marks a room read",
      "nora",
      `insert into public.chat_lus (salon_id, entreprise_id) values ('5a100000-0000-4000-8000-000000000001', ` +
        `'${PELVARIN}') returning salon_id`,
      1,
    ],
    [
      "a read mark names a room of its own firm",
      "ines",
      `insert into public.chat_lus (salon_id, entreprise_id) values ('5a100000-0000-4000-8000-000000000001', ` +
        `'${ATELIER}') returning salon_id`,
      /chat_lus_salon_id_entreprise_id_fkey/,
    ],
  ]);
});

test("a chat message is changed or deleted by its author or an admin only", async () => {
  const message = `(select id from public.chat_messages where auteur = '${lucas}')`;
  await verifier([
    ["its author changes it", "lucas", `update public.chat_messages set texte = 'x' where id = ${message} returning id`, 1],
    ["another member does not", "nora", `update public.chat_messages set texte = 'x' where id = ${message} returning id`, 0],
    [
      "a message goes into a room of its own firm",
      "ines",
      `insert into public.chat_messages (entreprise_id, salon_id, texte) values ('${ATELIER}', ` +
        `'5a100000-0000-4000-8000-000000000001', 'x') returning id`,
      /chat_messages_salon_id_entreprise_id_fkey/,
    ],
    ["another member does not delete it", "nora", `delete from public.chat_messages where id = ${message} returning id`, 0],
    ["an admin deletes it", "camille", `delete from public.chat_messages where id = ${message} returning id`, 1],
  ]);
});

test("the server fills authors, times and stock whatever the client sends", async () => {
  const cas = [
    [
      "the journal records its author and the server time",
      "lucas",
      `insert into public.journal (entreprise_id, action) values ('${PELVARIN}', 'a essayé') returning user_id, ` +
        `created_at > now() - interval '1 minute' as maintenant`,
      { user_id: lucas, maintenant: true },
    ],
    [
      "a chat message is signed by its sender",
      "nora",
      `insert into public.chat_messages (entreprise_id, salon_id, auteur, texte) values ('${PELVARIN}', ` +
        `'5a100000-0000-4000-8000-000000000001', '${camille}', 'x') returning auteur`,
      { auteur: nora },
    ],
    [
      "a phone request records who asked",
      "nora",
      `insert into public.demandes_posts (entreprise_id, idee) values ('${PELVARIN}', 'x') returning demande_par`,
      { demande_par: nora },
    ],
    [
      "a new product starts without tracked stock",
      "camille",
      `insert into public.produits (entreprise_id, nom, stock) values ('${PELVARIN}', 'x', 99) returning stock`,
      { stock: null },
    ],
    [
      "a dashboard keeps the server time",
      "camille",
      `update public.tableaux_de_bord set blocs = '[]', updated_at = '2000-01-01' returning updated_at > now() - ` +
        `interval '1 minute' as maintenant`,
      { maintenant: true },
    ],
    [
      "a phone request update refreshes updated_at",
      "camille",
      `update public.demandes_posts set statut = 'annulee', updated_at = '2000-01-01' returning updated_at > now() - ` +
        `interval '1 minute' as maintenant`,
      { maintenant: true },
    ],
  ];
  for (const [description, qui, sql, attendu] of cas) {
    const [r] = await scenario([{ qui, sql }]);
    assert.deepEqual(r.lignes, [attendu], `${description} : ${JSON.stringify(r)}`);
  }
  const [journal] = await scenario([
    {
      qui: "lucas",
      sql: `insert into public.journal (entreprise_id, action, user_id) values ('${PELVARIN}', 'x', '${camille}') returning id`,
    },
  ]);
  assert.equal(journal.code, "42501", "the journal refuses an author sent by the client");
  const [stock] = await scenario([{ qui: "camille", sql: `update public.produits set stock = 5 returning id` }]);
  assert.equal(stock.code, "42501", "the stock is never written directly");
});

test("a new account gets its profile from the sign-up metadata", async () => {
  const [, profil] = await scenario([
    {
      qui: "proprietaire",
      sql:
        `insert into auth.users (id, email, raw_user_meta_data) values ('ab000000-0000-4000-8000-000000000009', ` +
        `'zoe@exemple.test', '{"nom": "  Zoé Durand ", "cgu_version": "2026-10-19"}') returning id`,
    },
    {
      qui: "proprietaire",
      sql: `select nom, email, couleur ~ '^#[0-9A-F]{6}$' as couleur from public.profils where id = 'ab000000-0000-4000-8000-000000000009'`,
    },
  ]);
  assert.deepEqual(profil.lignes, [{ nom: "Zoé Durand", email: "zoe@exemple.test", couleur: true }]);
  const [, sansNom] = await scenario([
    {
      qui: "proprietaire",
      sql: `insert into auth.users (id, email) values ('ab000000-0000-4000-8000-00000000000a', 'sans@exemple.test') returning id`,
    },
    { qui: "proprietaire", sql: `select nom, email from public.profils where id = 'ab000000-0000-4000-8000-00000000000a'` },
  ]);
  assert.deepEqual(sansNom.lignes, [{ nom: null, email: "sans@exemple.test" }]);
});

test("internal helpers cannot be called by clients, even where default privileges would allow it", async () => {
  const appels = [
    `public.ventes_comptees('${PELVARIN}', '2000-01-01', '2100-01-01')`,
    `public.vente_retenue('${PELVARIN}', true, false)`,
    `public.regles_par_module('public.taches', null, null)`,
    `public.demande_a_traiter('d1000000-0000-4000-8000-000000000001')`,
    `public.exiger_droit('${PELVARIN}', '{compta}')`,
  ];
  for (const qui of ["anon", "ines"]) {
    for (const appel of appels) {
      const [r] = await scenario([{ qui, sql: `select ${appel}` }]);
      assert.equal(r.code, "42501", `${qui}, ${appel} : ${JSON.stringify(r)}`);
    }
  }
});
