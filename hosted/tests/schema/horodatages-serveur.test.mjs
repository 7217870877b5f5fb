// The instants and claims the server stamps never take a client's value: when an expense report was
// sent, when a monthly report was made, who took a phone request; and reminder steps are removed by
// the server only. Each tried by every kind of caller, the member with the module included.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, PELVARIN, UTILISATEURS } from "./base-essai.mjs";

const { nora, camille } = UTILISATEURS;
const PASSE = "2001-01-01T00:00:00Z";
const recent = (colonne) => `${colonne} > now() - interval '1 minute' as recent`;

// Every kind of caller but the module's member, who gets a case of its own.
const APPELANTS = [
  ["anonymous", "anon"],
  ["signed in, of no firm", "hugo"],
  ["a member without the module", "lucas"],
  ["an admin of another firm", "ines"],
  ["the admin", "camille"],
];

test("a sent note keeps the instant the server stamped, whatever its author or anyone else writes", async () => {
  const id = "f4a00000-0000-4000-8000-0000000000e1";
  const envoyee = {
    qui: "proprietaire",
    sql:
      `insert into public.notes_frais (id, entreprise_id, user_id, type, date, categorie, motif, montant_ttc, tva, statut, envoyee_le)
          values ('${id}', '${PELVARIN}', '${nora}', 'depense', '2026-03-12', 'repas', 'Déjeuner', 42.5, 3.86, ` +
      `'envoyee', '2026-03-13T09:00:00Z') returning id`,
  };
  const reecrire = `update public.notes_frais set envoyee_le = '${PASSE}', motif = 'Déjeuner client' where id = '${id}' returning id`;
  const stamp = {
    qui: "proprietaire",
    sql: `select envoyee_le = '2026-03-13T09:00:00Z'::timestamptz as garde from public.notes_frais where id = '${id}'`,
  };
  for (const [description, qui] of [...APPELANTS, ["its author, with the module", "nora"]]) {
    const [, , apres] = await scenario([envoyee, { qui, sql: reecrire }, stamp]);
    assert.deepEqual(apres.lignes, [{ garde: true }], description);
  }
  const cas = [
    ["a draft filed with an instant", "brouillon", "envoyee_le is null as recent"],
    ["a note filed sent with an old instant", "envoyee", recent("envoyee_le")],
  ];
  for (const [description, statut, attendu] of cas) {
    const [r] = await scenario([
      {
        qui: "nora",
        sql: `insert into public.notes_frais (entreprise_id, type, date, categorie, motif, montant_ttc, tva, statut, envoyee_le)
            values ('${PELVARIN}', 'depense', '2026-03-12', 'repas', 'Déjeuner', 42.5, 3.86, '${statut}', '${PASSE}') returning ${attendu}`,
      },
    ]);
    assert.deepEqual(r.lignes, [{ recent: true }], `${description} : ${JSON.stringify(r)}`);
  }
  const [, renvoi] = await scenario([
    {
      qui: "proprietaire",
      sql:
        `insert into public.notes_frais (id, entreprise_id, user_id, type, date, categorie, motif, montant_ttc, tva, statut, envoyee_le)
          values ('${id}', '${PELVARIN}', '${nora}', 'depense', '2026-03-12', 'repas', 'Déjeuner', 42.5, 3.86, ` +
        `'refusee', '2026-03-13T09:00:00Z') returning id`,
    },
    {
      qui: "nora",
      sql: `update public.notes_frais set statut = 'envoyee', envoyee_le = '${PASSE}' where id = '${id}' returning ${recent("envoyee_le")}`,
    },
  ]);
  assert.deepEqual(renvoi.lignes, [{ recent: true }], "sending a refused note again stamps a new instant");
});

test("a monthly report is made at the server's time, when made and when made again", async () => {
  const ligne = `insert into public.rapports (entreprise_id, mois, chemin, cree_le)
    values ('${PELVARIN}', '2026-11', '${PELVARIN}/rapports/compta-2026-11.pdf', '${PASSE}')`;
  const refaire = `${ligne} on conflict (entreprise_id, mois) do update set cree_le = excluded.cree_le`;
  const [fait, refait] = await scenario([
    { qui: "nora", sql: `${ligne} returning ${recent("cree_le")}` },
    { qui: "nora", sql: `${refaire} returning ${recent("cree_le")}` },
  ]);
  assert.deepEqual(fait.lignes, [{ recent: true }], JSON.stringify(fait));
  assert.deepEqual(refait.lignes, [{ recent: true }], JSON.stringify(refait));
  for (const [description, qui] of APPELANTS) {
    const [r, apres] = await scenario([
      { qui, sql: `${refaire} returning 1 as fait` },
      { qui: "proprietaire", sql: `select count(*)::int as n from public.rapports where cree_le = '${PASSE}'` },
    ]);
    assert.equal(apres.lignes[0].n, 0, `${description} : ${JSON.stringify(r)}`);
  }
});

test("a phone request is filed waiting: nobody files it taken or done", async () => {
  const cas = [
    ["taken by oneself", `pris_par, pris_le) values ('${PELVARIN}', 'Un carrousel', 'en_attente', '${nora}', now())`],
    ["taken by another", `pris_par, pris_le) values ('${PELVARIN}', 'Un carrousel', 'en_attente', '${camille}', null)`],
    ["already under way", `pris_par, pris_le) values ('${PELVARIN}', 'Un carrousel', 'en_cours', null, null)`],
    ["already delivered", `pris_par, pris_le) values ('${PELVARIN}', 'Un carrousel', 'prete', null, null)`],
    ["already failed", `pris_par, pris_le) values ('${PELVARIN}', 'Un carrousel', 'erreur', null, null)`],
  ];
  for (const [description, valeurs] of cas) {
    for (const qui of ["nora", "camille"]) {
      const [r] = await scenario([{ qui, sql: `insert into public.demandes_posts (entreprise_id, idee, statut, ${valeurs} returning id` }]);
      assert.equal(r.code, "42501", `${description}, ${qui} : ${JSON.stringify(r)}`);
    }
  }
  const [r] = await scenario([
    { qui: "nora", sql: `insert into public.demandes_posts (entreprise_id, idee) values ('${PELVARIN}', 'Un carrousel') returning statut` },
  ]);
  assert.deepEqual(r.lignes, [{ statut: "en_attente" }]);
});

test("reminder steps are removed by the server only", async () => {
  const facture = "fa400000-0000-4000-8000-0000000000e1";
  const preparer = [
    {
      qui: "proprietaire",
      sql:
        `insert into public.factures (id, entreprise_id, type, numero, statut, client_nom, total_ttc, date_emission, echeance)
        values ('${facture}', '${PELVARIN}', 'facture', 'F-REL-1', 'envoyee', 'Marie', 120, current_date - 30, ` +
        `current_date - 20) returning id`,
    },
    {
      qui: "proprietaire",
      sql:
        `insert into public.relances (entreprise_id, facture_id, niveau, statut, prevue_le)
        values ('${PELVARIN}', '${facture}', 0, 'a_envoyer', current_date), ('${PELVARIN}', '${facture}', -1, ` +
        `'envoyee', current_date) returning id`,
    },
  ];
  for (const [description, qui] of [...APPELANTS, ["a finance member", "nora"]]) {
    const [, , r, apres] = await scenario([
      ...preparer,
      { qui, sql: `delete from public.relances where facture_id = '${facture}' returning id` },
      { qui: "proprietaire", sql: `select count(*)::int as n from public.relances where facture_id = '${facture}'` },
    ]);
    assert.equal(apres.lignes[0].n, 2, `${description} : ${JSON.stringify(r)}`);
  }
});
