// The sales pipeline on the server: deals are the module's, deleted by their author or an admin;
// the history's creation, stage and quote rows are the server's; a quote made from a deal is linked
// to it and, once accepted, wins it; the settings are written by admins only.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, PELVARIN, ATELIER, UTILISATEURS } from "./base-essai.mjs";

const AFFAIRE = "af000000-0000-4000-8000-000000000001";
const CLIENT = "af000000-0000-4000-8000-0000000000c1";
const AUTRE_CLIENT = "af000000-0000-4000-8000-0000000000c2";
const CLIENT_AILLEURS = "af000000-0000-4000-8000-0000000000c3";

const clients = {
  qui: "proprietaire",
  sql: `insert into public.contacts (id, entreprise_id, type, nom) values
    ('${CLIENT}', '${PELVARIN}', 'client', 'Inès Martin'), ('${AUTRE_CLIENT}', '${PELVARIN}', 'client', 'Léo Bernard') returning 1`,
};
const affaire = (qui, champs = "", valeurs = "") => ({
  qui,
  sql:
    `insert into public.affaires (id, entreprise_id, titre${champs}) values ('${AFFAIRE}', '${PELVARIN}', 'Contrat ` +
    `mensuel'${valeurs}) returning etape, cree_par::text`,
});
const historique = {
  qui: "proprietaire",
  sql: `select type, de_etape, vers_etape, texte, par::text from public.affaires_historique where affaire_id = '${AFFAIRE}' order by type`,
};

test("the five kinds of caller: members with the module work deals, nobody else reads or writes them", async () => {
  const [cree, lu, lucas, lucasEcrit, hugo, ines, anon] = await scenario([
    affaire("nora"),
    { qui: "nora", sql: `select titre from public.affaires` },
    { qui: "lucas", sql: `select count(*)::int as n from public.affaires` },
    { qui: "lucas", sql: `insert into public.affaires (entreprise_id, titre) values ('${PELVARIN}', 'Sans le droit') returning 1` },
    { qui: "hugo", sql: `insert into public.affaires (entreprise_id, titre) values ('${PELVARIN}', 'Dehors') returning 1` },
    { qui: "ines", sql: `select count(*)::int as n from public.affaires where entreprise_id = '${PELVARIN}'` },
    { qui: "anon", sql: `select count(*)::int as n from public.affaires` },
  ]);
  assert.deepEqual(cree.lignes, [{ etape: "nouveau", cree_par: UTILISATEURS.nora }]);
  assert.deepEqual(lu.lignes, [{ titre: "Contrat mensuel" }]);
  assert.deepEqual(lucas.lignes, [{ n: 0 }]);
  assert.equal(lucasEcrit.code, "42501", JSON.stringify(lucasEcrit));
  assert.equal(hugo.code, "42501", JSON.stringify(hugo));
  assert.deepEqual(ines.lignes, [{ n: 0 }]);
  assert.ok(anon.code, JSON.stringify(anon));
});

test("the server writes the creation and each stage change; members add only their four kinds of notes", async () => {
  const [, , , , notes, etapeForgee, efface, effaceParAutre, apres] = await scenario([
    affaire("nora"),
    { qui: "camille", sql: `update public.affaires set etape = 'devis' where id = '${AFFAIRE}' returning 1` },
    { qui: "nora", sql: `update public.affaires set note = 'Rappeler' where id = '${AFFAIRE}' returning 1` },
    {
      qui: "nora",
      sql: `insert into public.affaires_historique (entreprise_id, affaire_id, type, texte) values
      ('${PELVARIN}', '${AFFAIRE}', 'appel', 'Il rappelle lundi') returning 1`,
    },
    historique,
    {
      qui: "nora",
      sql:
        `insert into public.affaires_historique (entreprise_id, affaire_id, type, vers_etape) values ('${PELVARIN}', ` +
        `'${AFFAIRE}', 'etape', 'gagne') returning 1`,
    },
    { qui: "camille", sql: `delete from public.affaires_historique where affaire_id = '${AFFAIRE}' and type = 'appel' returning 1` },
    { qui: "nora", sql: `delete from public.affaires_historique where affaire_id = '${AFFAIRE}' and type <> 'appel' returning 1` },
    { qui: "nora", sql: `delete from public.affaires_historique where affaire_id = '${AFFAIRE}' returning type` },
  ]);
  assert.deepEqual(notes.lignes, [
    { type: "appel", de_etape: null, vers_etape: null, texte: "Il rappelle lundi", par: UTILISATEURS.nora },
    { type: "creation", de_etape: null, vers_etape: "nouveau", texte: "", par: UTILISATEURS.nora },
    { type: "etape", de_etape: "nouveau", vers_etape: "devis", texte: "", par: UTILISATEURS.camille },
  ]);
  assert.equal(etapeForgee.code, "42501", JSON.stringify(etapeForgee));
  assert.deepEqual(efface.lignes, []);
  assert.deepEqual(effaceParAutre.lignes, []);
  assert.deepEqual(apres.lignes, [{ type: "appel" }]);
});

test("a deal is deleted by its author or an admin, and its history goes with it", async () => {
  const [, parNora, parCamille, reste] = await scenario([
    affaire("camille"),
    { qui: "nora", sql: `delete from public.affaires where id = '${AFFAIRE}' returning 1` },
    { qui: "camille", sql: `delete from public.affaires where id = '${AFFAIRE}' returning 1` },
    { qui: "proprietaire", sql: `select count(*)::int as n from public.affaires_historique where affaire_id = '${AFFAIRE}'` },
  ]);
  assert.deepEqual(parNora.lignes, []);
  assert.deepEqual(parCamille.lignes, [{ "?column?": 1 }]);
  assert.deepEqual(reste.lignes, [{ n: 0 }]);
});

test("a deal names only a customer of its firm and a member as responsible", async () => {
  const cas = [
    ["a customer of the firm", `, contact_id`, `, '${CLIENT}'`, undefined],
    ["a customer of another firm", `, contact_id`, `, '${CLIENT_AILLEURS}'`, "23503"],
    ["a member", `, responsable`, `, '${UTILISATEURS.lucas}'`, undefined],
    ["someone outside the firm", `, responsable`, `, '${UTILISATEURS.hugo}'`, "23503"],
    ["a probability over 100", `, probabilite`, `, 150`, "23514"],
    ["an unknown stage", `, etape`, `, 'perdu_de_vue'`, "23514"],
  ];
  for (const [description, champs, valeurs, code] of cas) {
    const [, , r] = await scenario([
      clients,
      {
        qui: "proprietaire",
        sql:
          `insert into public.contacts (id, entreprise_id, type, nom) values ('${CLIENT_AILLEURS}', '${ATELIER}', ` +
          `'client', 'Ailleurs') returning 1`,
      },
      affaire("nora", champs, valeurs),
    ]);
    assert.equal(r.code, code, `${description} : ${JSON.stringify(r)}`);
  }
});

test("a quote saved for the customer of a deal that asked for it is linked; accepting it wins the deal", async () => {
  const [, , autre, lien, pasLie, , gagne, histo] = await scenario([
    clients,
    affaire("nora", ", contact_id, montant, devis_demande_le", `, '${CLIENT}', 1200, now()`),
    {
      qui: "nora",
      sql: `insert into public.factures (entreprise_id, type, contact_id) values ('${PELVARIN}', 'devis', '${AUTRE_CLIENT}') returning 1`,
    },
    {
      qui: "nora",
      sql:
        `insert into public.factures (entreprise_id, type, contact_id, numero) values ('${PELVARIN}', 'devis', ` +
        `'${CLIENT}', 'D-2026-007') returning 1`,
    },
    {
      qui: "nora",
      sql:
        `select devis_id = (select id from public.factures where numero = 'D-2026-007') as lie from public.affaires ` +
        `where id = '${AFFAIRE}'`,
    },
    { qui: "nora", sql: `update public.factures set statut = 'accepte' where numero = 'D-2026-007' returning 1` },
    { qui: "nora", sql: `select etape, probabilite, gagne_le is not null as gagne from public.affaires where id = '${AFFAIRE}'` },
    historique,
  ]);
  assert.ok(!autre.erreur && !lien.erreur, JSON.stringify([autre, lien]));
  assert.deepEqual(pasLie.lignes, [{ lie: true }]);
  assert.deepEqual(gagne.lignes, [{ etape: "gagne", probabilite: 100, gagne: true }]);
  assert.deepEqual(
    histo.lignes.map((h) => [h.type, h.texte, h.vers_etape]),
    [
      ["creation", "", "nouveau"],
      ["devis", "Devis D-2026-007 relié", null],
      ["etape", "", "gagne"],
    ],
  );
});

test("a quote is not linked to a deal that asked for one more than a day ago, nor to a deal already ended", async () => {
  for (const [description, champs, valeurs] of [
    ["asked two days ago", ", contact_id, devis_demande_le", `, '${CLIENT}', now() - interval '2 days'`],
    ["already lost", ", contact_id, devis_demande_le, etape", `, '${CLIENT}', now(), 'perdu'`],
  ]) {
    const [, , , lu] = await scenario([
      clients,
      affaire("nora", champs, valeurs),
      {
        qui: "nora",
        sql: `insert into public.factures (entreprise_id, type, contact_id) values ('${PELVARIN}', 'devis', '${CLIENT}') returning 1`,
      },
      { qui: "nora", sql: `select devis_id from public.affaires where id = '${AFFAIRE}'` },
    ]);
    assert.deepEqual(lu.lignes, [{ devis_id: null }], description);
  }
});

test("the settings are read by the module and written by admins only", async () => {
  const ecrire = (qui, nom) => ({
    qui,
    sql:
      `insert into public.affaires_reglages (entreprise_id, etapes, sources) values ('${PELVARIN}', '[{"id": ` +
      `"nouveau", "nom": "${nom}", "proba": 15}]', '["Salon"]')
      on conflict (entreprise_id) do update set etapes = excluded.etapes returning 1`,
  });
  const [admin, membre, lu, lucas] = await scenario([
    ecrire("camille", "Premier contact"),
    ecrire("nora", "Autre"),
    { qui: "nora", sql: `select etapes -> 0 ->> 'nom' as nom from public.affaires_reglages` },
    { qui: "lucas", sql: `select count(*)::int as n from public.affaires_reglages` },
  ]);
  assert.ok(!admin.erreur, admin.erreur);
  assert.equal(membre.code, "42501", JSON.stringify(membre));
  assert.deepEqual(lu.lignes, [{ nom: "Premier contact" }]);
  assert.deepEqual(lucas.lignes, [{ n: 0 }]);
});
