// Where a row comes from stays the server's: its author, its firm and its creation instant are set at
// insert whatever the member sends, and nobody changes them afterwards.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, PELVARIN, ATELIER, UTILISATEURS } from "./base-essai.mjs";

const { camille, lucas, nora } = UTILISATEURS;
const SALON = "5a100000-0000-4000-8000-000000000001";
const CONTACT = "f1000000-0000-4000-8000-000000000002";
const LIGNE = "c0de0000-0000-4000-8000-000000000001";

// Each table a member writes: its author column (null: none) and the other columns of a new row.
const TABLES = [
  ["taches", "cree_par", { titre: "'Ranger'" }],
  ["posts", "cree_par", { titre: "'Noël'" }],
  ["pages", "cree_par", { titre: "'Procédure'" }],
  ["demandes_posts", "demande_par", { idee: "'Un carrousel'" }],
  ["chat_messages", "auteur", { salon_id: `'${SALON}'`, texte: "'Bonjour'" }],
  ["contact_notes", "auteur", { contact_id: `'${CONTACT}'`, texte: "'Rappeler'" }],
  ["evenements", null, { titre: "'Visite'", debut: "'2026-12-20T09:00:00Z'" }],
  ["documents", null, { nom: "'Kbis'" }],
  ["produits", null, { nom: "'Savon'" }],
  ["depenses", null, { libelle: "'Cartons'" }],
  ["chat_salons", null, { nom: "'Ventes'" }],
];

function insertion(table, auteur, colonnes, valeurs = {}) {
  const tout = { id: `'${LIGNE}'`, entreprise_id: `'${PELVARIN}'`, created_at: "'2001-01-01T00:00:00Z'", ...colonnes, ...valeurs };
  if (auteur) tout[auteur] = `'${camille}'`;
  return `insert into public.${table} (${Object.keys(tout).join(", ")}) values (${Object.values(tout).join(", ")})`;
}

test("a member's new row gets the caller as author and the server's time, whatever it sends", async () => {
  for (const [table, auteur, colonnes] of TABLES) {
    const retour = `created_at = now() as maintenant${auteur ? `, ${auteur}::text as auteur` : ""}`;
    const [r] = await scenario([{ qui: "nora", sql: `${insertion(table, auteur, colonnes)} returning ${retour}` }]);
    assert.ok(!r.erreur, `${table} : ${r.erreur}`);
    assert.deepEqual(r.lignes, [{ maintenant: true, ...(auteur ? { auteur: nora } : {}) }], table);
  }
});

test("rows written by the server keep the author and the instant they were given", async () => {
  const [r] = await scenario([
    {
      qui: "proprietaire",
      sql: `${insertion("taches", "cree_par", { titre: "'Importée'" })} returning cree_par::text as auteur, created_at`,
    },
  ]);
  assert.deepEqual(r.lignes, [{ auteur: camille, created_at: "2001-01-01T00:00:00+00:00" }]);
});

test("no member changes a row's author, firm or creation instant afterwards, not even an admin of both firms", async () => {
  const deuxFirmes = {
    qui: "proprietaire",
    sql: `insert into public.membres (entreprise_id, user_id, role) values ('${ATELIER}', '${camille}', 'admin') returning 1`,
  };
  for (const [table, auteur, colonnes] of TABLES.filter(([t]) => t !== "contact_notes")) {
    const changements = [
      ["its firm", `entreprise_id = '${ATELIER}'`],
      ["its creation instant", "created_at = '2001-01-01T00:00:00Z'"],
      ...(auteur
        ? [
            ["its author", `${auteur} = '${lucas}'`],
            ["its author, emptied", `${auteur} = null`],
          ]
        : []),
    ];
    for (const [quoi, affectation] of changements) {
      const [, , r] = await scenario([
        deuxFirmes,
        { qui: "nora", sql: `${insertion(table, auteur, colonnes)} returning 1` },
        { qui: "camille", sql: `update public.${table} set ${affectation} where id = '${LIGNE}' returning 1` },
      ]);
      assert.equal(r.code, "42501", `${table}, ${quoi} : ${JSON.stringify(r)}`);
    }
  }
});

test("own rows and settings never move to another firm either", async () => {
  const cas = [
    [
      "a dashboard",
      `insert into public.tableaux_de_bord (entreprise_id) values ('${PELVARIN}') on conflict do nothing returning 1`,
      "tableaux_de_bord",
      `user_id = '${camille}'`,
    ],
    [
      "a read mark",
      `insert into public.chat_lus (salon_id, entreprise_id) values ('${SALON}', '${PELVARIN}') returning 1`,
      "chat_lus",
      `user_id = '${camille}'`,
    ],
    [
      "the finance settings",
      `insert into public.finances_reglages (entreprise_id) values ('${PELVARIN}') returning 1`,
      "finances_reglages",
      "true",
    ],
    ["a segment", `insert into public.segments (entreprise_id, nom) values ('${PELVARIN}', 'Fidèles') returning 1`, "segments", "true"],
  ];
  for (const [description, creation, table, filtre] of cas) {
    const [, , r] = await scenario([
      {
        qui: "proprietaire",
        sql: `insert into public.membres (entreprise_id, user_id, role) values ('${ATELIER}', '${camille}', 'admin') returning 1`,
      },
      { qui: "camille", sql: creation },
      {
        qui: "camille",
        sql: `update public.${table} set entreprise_id = '${ATELIER}' where entreprise_id = '${PELVARIN}' and ${filtre} returning 1`,
      },
    ]);
    assert.equal(r.code, "42501", `${description} : ${JSON.stringify(r)}`);
  }
});

test("a backdated chat message still counts as unread", async () => {
  const [, avant, , apres] = await scenario([
    {
      qui: "proprietaire",
      sql:
        `insert into public.chat_lus (salon_id, user_id, entreprise_id, lu_le) values ('${SALON}', '${camille}', ` +
        `'${PELVARIN}', now() - interval '1 hour') returning 1`,
    },
    { qui: "camille", sql: `select public.chat_non_lus('${PELVARIN}') as n` },
    {
      qui: "nora",
      sql:
        `insert into public.chat_messages (entreprise_id, salon_id, texte, created_at) values ('${PELVARIN}', ` +
        `'${SALON}', 'Vu ?', '2001-01-01T00:00:00Z') returning 1`,
    },
    { qui: "camille", sql: `select public.chat_non_lus('${PELVARIN}') as n` },
  ]);
  assert.equal(apres.lignes[0].n, avant.lignes[0].n + 1, JSON.stringify({ avant, apres }));
});

test("every firm table carries the origin guard", async () => {
  const [r] = await scenario([
    {
      qui: "proprietaire",
      sql: `
    select c.table_name::text as nom from information_schema.columns c
    join information_schema.tables t on t.table_schema = c.table_schema and t.table_name = c.table_name and t.table_type = 'BASE TABLE'
    where c.table_schema = 'public' and c.column_name = 'entreprise_id'
      and not exists (
        select 1 from pg_trigger g
        where g.tgrelid = ('public.' || quote_ident(c.table_name))::regclass
          and g.tgfoid = 'public.garder_origine()'::regprocedure and not g.tgisinternal)`,
    },
  ]);
  assert.deepEqual(r, { lignes: [] });
});
