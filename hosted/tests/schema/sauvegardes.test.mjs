// Backups on the server: the table list and the file list answer the firm's admins only, and the
// history rows are read and written by admins, stamped with their author, never changed.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { scenario, litteral, PELVARIN, ATELIER, UTILISATEURS } from "./base-essai.mjs";

const { camille, lucas } = UTILISATEURS;

test("the tables to back up come in order with their contact link, server tables left out", async () => {
  const [r] = await scenario([{ qui: "camille", sql: `select nom, a_contact from public.sauvegarde_tables('${PELVARIN}')` }]);
  assert.ok(!r.erreur, r.erreur);
  const noms = r.lignes.map((l) => l.nom);
  assert.equal(noms[0], "contacts");
  assert.ok(noms.indexOf("contact_notes") < noms.indexOf("factures"));
  const lien = Object.fromEntries(r.lignes.map((l) => [l.nom, l.a_contact]));
  assert.deepEqual(
    {
      contacts: lien.contacts,
      contact_notes: lien.contact_notes,
      factures: lien.factures,
      evenements: lien.evenements,
      documents: lien.documents,
      produits: lien.produits,
      membres: lien.membres,
      sauvegardes: lien.sauvegardes,
    },
    {
      contacts: false,
      contact_notes: true,
      factures: true,
      evenements: true,
      documents: true,
      produits: false,
      membres: false,
      sauvegardes: true,
    },
  );
  for (const absente of ["entreprises", "connexions_secrets", "profils"]) assert.ok(!noms.includes(absente), absente);
});

// Firm tables a backup leaves out on purpose, each with its reason.
const LAISSEES_DE_COTE = {
  connexions_secrets: "the integrations' secrets: only the server reads them, and no secret enters an archive",
  ventes_articles_jour: "the items sold per day: the sales' own trigger adds them up again as the backed up sales are restored",
  achats_ventes: "each shop customer's purchases: the sales' own trigger adds them up again as the backed up sales are restored",
  achats_factures: "each contact's paid invoices: the invoices' own trigger adds them up again as the backed up invoices are restored",
};

// The firm tables that are neither backed up nor left out on purpose, after the given setup steps.
async function oubliees(avant = []) {
  const r = await scenario([
    ...avant,
    {
      qui: "proprietaire",
      sql: `select c.relname::text as nom from pg_class c
      where c.relnamespace = 'public'::regnamespace and c.relkind in ('r', 'p')
        and exists (select 1 from pg_attribute a where a.attrelid = c.oid and a.attname = 'entreprise_id' and not a.attisdropped)`,
    },
    { qui: "camille", sql: `select nom from public.sauvegarde_tables('${PELVARIN}')` },
  ]);
  const [firme, sauvees] = r.slice(-2);
  assert.ok(!firme.erreur && !sauvees.erreur, JSON.stringify(r));
  const toutes = firme.lignes.map((l) => l.nom);
  const noms = sauvees.lignes.map((l) => l.nom);
  assert.equal(new Set(noms).size, noms.length);
  assert.deepEqual(
    Object.keys(LAISSEES_DE_COTE).filter((t) => !toutes.includes(t) || noms.includes(t)),
    [],
    "a table left out on purpose no longer exists, or is backed up after all",
  );
  return { noms, oubliees: toutes.filter((t) => !noms.includes(t) && !LAISSEES_DE_COTE[t]).sort() };
}

test("every firm table is backed up, or left out on purpose with its reason", async () => {
  const { noms, oubliees: aucune } = await oubliees();
  assert.deepEqual(aucune, [], "a firm table is neither in the backup list of sauvegarde_tables nor left out on purpose here");
  for (const t of ["notes_frais", "frais_reglages", "affaires", "factures_recues", "rappels_envois", "tri_mails_journal"]) {
    assert.ok(noms.includes(t), t);
  }
});

test("a new firm table that nobody listed is reported, even when members may read it", async () => {
  const faire = (commande) => ({ qui: "proprietaire", sql: `select essai.executer_commande(${litteral(commande)})` });
  const { oubliees: trouvees } = await oubliees([
    faire("create table public.essai_oubliee (id uuid primary key, entreprise_id uuid not null)"),
    faire("grant select on public.essai_oubliee to authenticated"),
  ]);
  assert.deepEqual(trouvees, ["essai_oubliee"]);
});

test("the backup page names every table it backs up", async () => {
  const regles = readFileSync(new URL("../../../ui/views/sauvegarde/regles.ts", import.meta.url), "utf8");
  const libelles = regles.slice(regles.indexOf("LIBELLES_TABLES"), regles.indexOf("};", regles.indexOf("LIBELLES_TABLES")));
  const [r] = await scenario([{ qui: "camille", sql: `select nom from public.sauvegarde_tables('${PELVARIN}')` }]);
  assert.ok(!r.erreur, r.erreur);
  assert.deepEqual(
    r.lignes.map((l) => l.nom).filter((t) => !new RegExp(`\\b${t}: "`).test(libelles)),
    [],
  );
});

test("both lists refuse whoever is not an admin of the firm, with a message naming admins", async () => {
  for (const fonction of ["sauvegarde_tables", "sauvegarde_fichiers"]) {
    for (const [qui, firme] of [
      ["nora", PELVARIN],
      ["lucas", PELVARIN],
      ["ines", PELVARIN],
      ["camille", ATELIER],
      ["camille", null],
    ]) {
      const [r] = await scenario([{ qui, sql: `select * from public.${fonction}(${firme ? `'${firme}'` : "null"})` }]);
      assert.equal(r.code, "42501", `${fonction}, ${qui}, ${firme}: ${JSON.stringify(r)}`);
      assert.match(r.erreur, /admin/i);
    }
    const [r] = await scenario([{ qui: "anon", sql: `select * from public.${fonction}('${PELVARIN}')` }]);
    assert.equal(r.code, "42501", JSON.stringify(r));
  }
});

test("the stored files of the firm only, with their sizes", async () => {
  const objet = (nom, taille) => `('ostrel', '${nom}', '{"size": ${taille}}'::jsonb)`;
  const [, r] = await scenario([
    {
      qui: "proprietaire",
      sql: `insert into storage.objects (bucket_id, name, metadata) values
      ${objet(`${PELVARIN}/logo.png`, 1200)}, ${objet(`${PELVARIN}/factures/F-1.pdf`, 5000)},
      ${objet(`${ATELIER}/logo.png`, 99)}, ${objet(`${PELVARIN}x/autre.png`, 7)} returning 1`,
    },
    { qui: "camille", sql: `select nom, taille from public.sauvegarde_fichiers('${PELVARIN}')` },
  ]);
  assert.ok(!r.erreur, r.erreur);
  assert.deepEqual(
    r.lignes.filter((l) => !l.nom.endsWith(".emptyFolderPlaceholder") && /logo|F-1|autre/.test(l.nom)),
    [
      { nom: `${PELVARIN}/factures/F-1.pdf`, taille: 5000 },
      { nom: `${PELVARIN}/logo.png`, taille: 1200 },
    ],
  );
});

test("history rows: admins add and read them, the author is the caller, nobody changes them", async () => {
  const ajout = `insert into public.sauvegardes (entreprise_id, type, taille, tables, lignes, fichiers, ordinateur, fait_par)
    values ('${PELVARIN}', 'complete', 1234, 3, 40, 2, 'Vestrio-pelvarin.zip', '${lucas}') returning fait_par::text as auteur`;
  const [r] = await scenario([{ qui: "camille", sql: ajout }]);
  assert.deepEqual(r.lignes, [{ auteur: camille }], JSON.stringify(r));
  const [, lu, modif, suppr, autre] = await scenario([
    { qui: "camille", sql: ajout },
    { qui: "nora", sql: `select count(*)::int as n from public.sauvegardes` },
    { qui: "camille", sql: `update public.sauvegardes set taille = 1 returning 1` },
    { qui: "camille", sql: `delete from public.sauvegardes returning 1` },
    { qui: "nora", sql: ajout },
  ]);
  assert.deepEqual(lu.lignes, [{ n: 0 }]);
  assert.equal(modif.code, "42501", JSON.stringify(modif));
  assert.equal(suppr.code, "42501", JSON.stringify(suppr));
  assert.equal(autre.code, "42501", JSON.stringify(autre));
  const [, mauvais] = await scenario([
    { qui: "proprietaire", sql: `select 1` },
    { qui: "camille", sql: ajout.replace("'complete'", "'partielle'") },
  ]);
  assert.equal(mauvais.code, "23514", JSON.stringify(mauvais));
});
