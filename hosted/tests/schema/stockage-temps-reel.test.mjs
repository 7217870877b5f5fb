// Storage isolation by the first folder of a path, and the change feeds the pages subscribe to.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, PELVARIN, ATELIER } from "./base-essai.mjs";

const objet = (nom) => `insert into storage.objects (bucket_id, name) values ('ostrel', '${nom}') returning name`;

test("the ostrel bucket is private and limited to 50 MB", async () => {
  const [r] = await scenario([{ qui: "proprietaire", sql: `select public, file_size_limit from storage.buckets where id = 'ostrel'` }]);
  assert.deepEqual(r.lignes, [{ public: false, file_size_limit: 52428800 }]);
});

test("a member reaches only the objects filed under one of their firms", async () => {
  const depot = { qui: "proprietaire", sql: `${objet(`${PELVARIN}/chat/s1/image.png`)}` };
  const cas = [
    ["a member files under their firm", [], "lucas", objet(`${PELVARIN}/chat/s1/photo.jpg`), 1],
    ["a member of another firm cannot file there", [], "ines", objet(`${PELVARIN}/chat/s1/photo.jpg`), "refus"],
    ["a path outside every firm folder is refused", [], "camille", objet("commun/photo.jpg"), "refus"],
    ["a firm id that is only a prefix of the folder is refused", [], "camille", objet(`${PELVARIN}x/photo.jpg`), "refus"],
    ["anonymous callers file nothing", [], "anon", objet(`${PELVARIN}/photo.jpg`), "refus"],
    ["a member reads the firm objects", [depot], "nora", `select name from storage.objects where bucket_id = 'ostrel'`, 1],
    ["another firm reads none of them", [depot], "ines", `select name from storage.objects where bucket_id = 'ostrel'`, 0],
    ["another firm deletes none of them", [depot], "ines", `delete from storage.objects where bucket_id = 'ostrel' returning name`, 0],
    [
      "another firm cannot move one into its folder",
      [depot],
      "ines",
      `update storage.objects set name = '${ATELIER}/vole.png' returning name`,
      0,
    ],
    [
      "a member replaces one",
      [depot],
      "lucas",
      `update storage.objects set metadata = '{"size": 1}' where bucket_id = 'ostrel' returning name`,
      1,
    ],
    [
      "a member cannot move one to another firm",
      [depot],
      "camille",
      `update storage.objects set name = '${ATELIER}/vole.png' returning name`,
      "refus",
    ],
  ];
  for (const [description, avant, qui, sql, attendu] of cas) {
    const r = (await scenario([...avant, { qui, sql }])).at(-1);
    if (attendu === "refus") assert.equal(r.code, "42501", `${description} : ${JSON.stringify(r)}`);
    else assert.equal(r.lignes?.length, attendu, `${description} : ${JSON.stringify(r)}`);
  }
});

test("the change feed covers every table the pages follow, with whole old rows for deletes", async () => {
  const suivies = [
    "entreprises",
    "membres",
    "demandes_adhesion",
    "codes_entreprise",
    "notifications",
    "journal",
    "tableaux_de_bord",
    "demandes_posts",
    "posts",
    "evenements",
    "taches",
    "tableaux",
    "tache_commentaires",
    "chat_salons",
    "chat_messages",
    "chat_lus",
    "pages",
    "documents",
    "contacts",
    "ventes",
    "produits",
    "depenses",
    "banque_mouvements",
    "connexions",
  ];
  const [r] = await scenario([
    {
      qui: "proprietaire",
      sql:
        `select c.relname as t, c.relreplident = 'f' as entiere,
                 exists (select 1 from pg_publication_tables p where p.pubname = 'supabase_realtime' and ` +
        `p.schemaname = 'public' and p.tablename = c.relname) as publiee
            from pg_class c join pg_namespace n on n.oid = c.relnamespace
           where n.nspname = 'public' and c.relkind = 'r' and c.relname <> 'connexions_secrets'`,
    },
  ]);
  const parTable = Object.fromEntries(r.lignes.map((l) => [l.t, l]));
  for (const t of suivies) assert.deepEqual(parTable[t], { t, entiere: true, publiee: true }, t);
  const [secrets] = await scenario([
    { qui: "proprietaire", sql: `select 1 from pg_publication_tables where tablename = 'connexions_secrets'` },
  ]);
  assert.equal(secrets.lignes.length, 0, "integration secrets never go out on the feed");
});

test("integration secrets are out of every client role reach", async () => {
  for (const qui of ["anon", "camille"]) {
    const [r] = await scenario([{ qui, sql: "select * from public.connexions_secrets" }]);
    assert.equal(r.code, "42501", qui);
  }
});
