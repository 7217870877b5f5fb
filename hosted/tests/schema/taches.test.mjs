// Tasks on the server: a repeating task saved as done is continued by the next one of its series and
// marked `passee`; boards and comments stay in their firm; a comment is deleted by its author only.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, PELVARIN, ATELIER, UTILISATEURS } from "./base-essai.mjs";

const TACHE = "ee000000-0000-4000-8000-0000000000a1";
const TABLEAU = "ee000000-0000-4000-8000-0000000000b1";
const AUJOURDHUI = `(now() at time zone 'Europe/Paris')::date`;

const tacheRepetee = (echeance, repetition, reste = "") => ({
  qui: "proprietaire",
  sql:
    `insert into public.taches (id, entreprise_id, titre, echeance, assigne, etiquettes, checklist, repetition, ` +
    `ordre, cree_par${reste ? ", tableau_id" : ""})
        values ('${TACHE}', '${PELVARIN}', 'Point de la semaine', ${echeance}, '${UTILISATEURS.lucas}', '{compta}',
                '[{"texte": "Relire", "fait": true}, {"texte": "Envoyer", "fait": false}]', '${JSON.stringify(repetition)}', 4,
                '${UTILISATEURS.camille}'${reste ? `, '${reste}'` : ""}) returning 1`,
});
const finir = (qui = "lucas", passee = true) => ({
  qui,
  sql: `update public.taches set statut = 'fait', fait_le = now(),
          repetition = jsonb_set(repetition, '{passee}', '${passee}') where id = '${TACHE}' returning repetition`,
});
const suivantes = {
  qui: "proprietaire",
  sql: `select titre, statut, (echeance - ${AUJOURDHUI}) as dans, assigne::text, etiquettes, checklist, repetition, ordre,
               tableau_id::text, colonne, cree_par::text
          from public.taches where titre = 'Point de la semaine' and id <> '${TACHE}'`,
};

test("a repeating task done is marked passee and continued by the next task of its series", async () => {
  const [, fin, suite] = await scenario([
    tacheRepetee(`${AUJOURDHUI} - 1`, { freq: "semaine", intervalle: 1, jusqua: null }),
    finir(),
    suivantes,
  ]);
  assert.equal(fin.lignes?.[0]?.repetition?.passee, true, JSON.stringify(fin));
  assert.deepEqual(suite.lignes, [
    {
      titre: "Point de la semaine",
      statut: "a_faire",
      dans: 6,
      assigne: UTILISATEURS.lucas,
      etiquettes: ["compta"],
      checklist: [
        { texte: "Relire", fait: false },
        { texte: "Envoyer", fait: false },
      ],
      repetition: { freq: "semaine", intervalle: 1, jusqua: null, passee: false },
      ordre: 4,
      tableau_id: null,
      colonne: null,
      cree_par: UTILISATEURS.camille,
    },
  ]);
});

test("the server continues the series even when the page did not mark the task passee, and only once", async () => {
  const [, fin, encore, suite] = await scenario([
    tacheRepetee(`${AUJOURDHUI} + 2`, { freq: "jour", intervalle: 3 }),
    finir("lucas", false),
    { qui: "lucas", sql: `update public.taches set statut = 'fait', titre = 'Point de la semaine' where id = '${TACHE}' returning 1` },
    suivantes,
  ]);
  assert.equal(fin.lignes?.[0]?.repetition?.passee, true, JSON.stringify(fin));
  assert.ok(!encore.erreur, encore.erreur);
  assert.deepEqual(
    suite.lignes.map((l) => l.dans),
    [5],
  );
});

test("the next date of a series: steps past today, months running on, none after the last day", async () => {
  const cas = [
    ["2027-01-31", { freq: "mois" }, "2027-02-15", "2027-03-03"],
    ["2028-01-31", { freq: "mois" }, "2028-02-15", "2028-03-02"],
    ["2026-11-02", { freq: "semaine" }, "2026-11-11", "2026-11-16"],
    ["2026-11-02", { freq: "jour", intervalle: 10 }, "2026-11-30", "2026-12-02"],
    [null, { freq: "jour" }, "2026-11-30", "2026-12-01"],
    ["2027-01-31", { freq: "mois", jusqua: "2027-03-01" }, "2027-02-15", null],
    ["2027-01-31", { freq: "mois", jusqua: "2027-03-03" }, "2027-02-15", "2027-03-03"],
    ["2027-01-31", { freq: "mois", intervalle: 12 }, "2027-02-01", "2028-01-31"],
  ];
  for (const [echeance, repetition, aujourdhui, attendu] of cas) {
    const [r] = await scenario([
      {
        qui: "proprietaire",
        sql:
          `select public.prochaine_occurrence(${echeance ? `'${echeance}'` : "null"}, '${JSON.stringify(repetition)}', ` +
          `'${aujourdhui}')::text as d`,
      },
    ]);
    assert.deepEqual(r.lignes, [{ d: attendu }], `${echeance} ${JSON.stringify(repetition)} ${aujourdhui} : ${JSON.stringify(r)}`);
  }
});

test("a series past its last day ends: the task is passee and nothing follows", async () => {
  const [, fin, suite] = await scenario([tacheRepetee(`${AUJOURDHUI}`, { freq: "semaine", jusqua: "2020-01-01" }), finir(), suivantes]);
  assert.equal(fin.lignes?.[0]?.repetition?.passee, true);
  assert.deepEqual(suite.lignes, []);
});

test("the next task of a board series starts in the first column of its board", async () => {
  const [, , , suite] = await scenario([
    {
      qui: "proprietaire",
      sql: `insert into public.tableaux (id, entreprise_id, nom, colonnes) values ('${TABLEAU}', '${PELVARIN}', 'Atelier',
        '[{"id": "c1", "nom": "Idées", "fait": false}, {"id": "c2", "nom": "Prêt", "fait": true}]') returning 1`,
    },
    tacheRepetee(`${AUJOURDHUI}`, { freq: "jour" }, TABLEAU),
    finir(),
    suivantes,
  ]);
  assert.deepEqual(
    suite.lignes.map((l) => [l.tableau_id, l.colonne, l.dans]),
    [[TABLEAU, "c1", 1]],
  );
});

test("a task keeps its repetition, priority and durations to known shapes", async () => {
  const cas = [
    [`repetition = '{"freq": "an"}'`, "23514"],
    [`repetition = '{"freq": "jour", "intervalle": 366}'`, "23514"],
    [`repetition = '{"freq": "jour", "intervalle": 1.5}'`, "23514"],
    [`repetition = '{"freq": "jour", "jusqua": "demain"}'`, "23514"],
    [`priorite = 'urgente'`, "23514"],
    [`temps_estime_min = -5`, "23514"],
    [`bloquee_par = id`, "23514"],
    [`repetition = '{"freq": "mois", "intervalle": 365, "jusqua": "2027-12-31", "passee": false}'`, undefined],
    [`priorite = 'basse', temps_estime_min = 90, temps_passe_min = 135, etiquettes = '{urgent,compta}'`, undefined],
  ];
  for (const [set, code] of cas) {
    const [, r] = await scenario([
      {
        qui: "proprietaire",
        sql: `insert into public.taches (id, entreprise_id, titre) values ('${TACHE}', '${PELVARIN}', 'Forme') returning 1`,
      },
      { qui: "nora", sql: `update public.taches set ${set} where id = '${TACHE}' returning 1` },
    ]);
    assert.equal(r.code, code, `${set} : ${JSON.stringify(r)}`);
  }
});

test("a task points only to a board and a blocker of its own firm", async () => {
  const AILLEURS = "ee000000-0000-4000-8000-0000000000b2";
  const AUTRE = "ee000000-0000-4000-8000-0000000000a2";
  const avant = [
    {
      qui: "proprietaire",
      sql:
        `insert into public.tableaux (id, entreprise_id, nom) values ('${TABLEAU}', '${PELVARIN}', 'Ici'), ` +
        `('${AILLEURS}', '${ATELIER}', 'Ailleurs') returning 1`,
    },
    {
      qui: "proprietaire",
      sql:
        `insert into public.taches (id, entreprise_id, titre) values ('${TACHE}', '${PELVARIN}', 'Ici'), ('${AUTRE}', ` +
        `'${ATELIER}', 'Ailleurs') returning 1`,
    },
  ];
  const cas = [
    [`tableau_id = '${TABLEAU}'`, undefined],
    [`tableau_id = '${AILLEURS}'`, "23503"],
    [`bloquee_par = '${AUTRE}'`, "23503"],
  ];
  for (const [set, code] of cas) {
    const [, , r] = await scenario([...avant, { qui: "nora", sql: `update public.taches set ${set} where id = '${TACHE}' returning 1` }]);
    assert.equal(r.code, code, `${set} : ${JSON.stringify(r)}`);
  }
  const [, , , , apres] = await scenario([
    ...avant,
    { qui: "nora", sql: `update public.taches set tableau_id = '${TABLEAU}', colonne = 'en_cours' where id = '${TACHE}' returning 1` },
    { qui: "nora", sql: `delete from public.tableaux where id = '${TABLEAU}' returning 1` },
    { qui: "nora", sql: `select tableau_id, colonne from public.taches where id = '${TACHE}'` },
  ]);
  assert.deepEqual(apres.lignes, [{ tableau_id: null, colonne: "en_cours" }], "a task of a deleted board goes back to Général");
});

test("boards: read and written by the tasks module of the firm, with the three first columns", async () => {
  const nouveau = `insert into public.tableaux (entreprise_id, nom, icone) values ('${PELVARIN}', 'Salon', '🎪') returning colonnes`;
  const cas = [
    ["camille", undefined],
    ["lucas", undefined],
    ["ines", "42501"],
    ["anon", "42501"],
  ];
  for (const [qui, code] of cas) {
    const [r] = await scenario([{ qui, sql: nouveau }]);
    assert.equal(r.code, code, `${qui} : ${JSON.stringify(r)}`);
    if (!code) {
      assert.deepEqual(
        r.lignes[0].colonnes.map((c) => [c.id, c.nom, c.fait]),
        [
          ["a_faire", "À faire", false],
          ["en_cours", "En cours", false],
          ["fait", "Fait", true],
        ],
      );
    }
  }
  const [, sansDroit] = await scenario([
    { qui: "proprietaire", sql: `update public.membres set droits = '{chat}' where user_id = '${UTILISATEURS.lucas}' returning 1` },
    { qui: "lucas", sql: nouveau },
  ]);
  assert.equal(sansDroit.code, "42501", JSON.stringify(sansDroit));
  const [trop] = await scenario([
    { qui: "camille", sql: `insert into public.tableaux (entreprise_id, nom, icone) values ('${PELVARIN}', 'Salon', 'abcde') returning 1` },
  ]);
  assert.equal(trop.code, "23514");
});

test("comments: the author is the caller, the task is of the firm, only the author deletes his own", async () => {
  const avant = [
    {
      qui: "proprietaire",
      sql: `insert into public.taches (id, entreprise_id, titre) values ('${TACHE}', '${PELVARIN}', 'Discutée') returning 1`,
    },
  ];
  const commenter = (qui, auteur = UTILISATEURS.camille) => ({
    qui,
    sql: `insert into public.tache_commentaires (entreprise_id, tache_id, auteur, texte)
               values ('${PELVARIN}', '${TACHE}', '${auteur}', 'On en parle') returning auteur::text`,
  });
  const [, lucas] = await scenario([...avant, commenter("lucas")]);
  assert.deepEqual(lucas.lignes, [{ auteur: UTILISATEURS.lucas }], "the author is set by the server");
  const [, ines] = await scenario([...avant, commenter("ines")]);
  assert.equal(ines.code, "42501", JSON.stringify(ines));
  const [, , autre, change, sien, reste] = await scenario([
    ...avant,
    commenter("lucas"),
    { qui: "camille", sql: `delete from public.tache_commentaires where tache_id = '${TACHE}' returning 1` },
    { qui: "lucas", sql: `update public.tache_commentaires set texte = 'Changé' where tache_id = '${TACHE}' returning 1` },
    { qui: "lucas", sql: `delete from public.tache_commentaires where tache_id = '${TACHE}' returning 1` },
    { qui: "proprietaire", sql: `select count(*)::int as n from public.tache_commentaires where tache_id = '${TACHE}'` },
  ]);
  assert.deepEqual(autre.lignes, [], "an admin does not delete the comment of another");
  assert.equal(change.code, "42501", "a comment is never changed");
  assert.deepEqual(sien.lignes, [{ "?column?": 1 }]);
  assert.deepEqual(reste.lignes, [{ n: 0 }]);
  const [, , , apres] = await scenario([
    ...avant,
    commenter("lucas"),
    { qui: "nora", sql: `delete from public.taches where id = '${TACHE}' returning 1` },
    { qui: "proprietaire", sql: `select count(*)::int as n from public.tache_commentaires` },
  ]);
  assert.deepEqual(apres.lignes, [{ n: 0 }], "deleting a task deletes its comments");
  const [vide] = await scenario([
    {
      qui: "camille",
      sql: `insert into public.tache_commentaires (entreprise_id, tache_id, texte) values ('${PELVARIN}', '${TACHE}', '  ') returning 1`,
    },
  ]);
  assert.ok(vide.code === "23514" || vide.code === "23503", JSON.stringify(vide));
});

test("assignees: members of the firm only, put on by the callers who may write its tasks", async () => {
  const { camille, lucas, nora, ines, hugo } = UTILISATEURS;
  const avant = [
    {
      qui: "proprietaire",
      sql: `insert into public.taches (id, entreprise_id, titre) values ('${TACHE}', '${PELVARIN}', 'À plusieurs') returning 1`,
    },
  ];
  const confier = (qui, liste) => ({
    qui,
    sql: `update public.taches set assignes = '{${liste.join(",")}}' where id = '${TACHE}' returning assigne::text, assignes::text[]`,
  });
  const cas = [
    ["anon", [lucas, nora], "42501", undefined],
    ["hugo", [lucas, nora], undefined, []],
    ["ines", [lucas, nora], undefined, []],
    ["lucas", [lucas, nora], undefined, [{ assigne: lucas, assignes: [lucas, nora] }]],
    ["camille", [nora, camille, nora], undefined, [{ assigne: nora, assignes: [nora, camille] }]],
    ["lucas", [lucas, hugo], "23503", undefined],
    ["camille", [ines], "23503", undefined],
    ["camille", [], undefined, [{ assigne: null, assignes: [] }]],
  ];
  for (const [qui, liste, code, lignes] of cas) {
    const [, r] = await scenario([...avant, confier(qui, liste)]);
    assert.equal(r.code, code, `${qui} ${liste} : ${JSON.stringify(r)}`);
    if (lignes) assert.deepEqual(r.lignes, lignes, `${qui} ${liste}`);
  }
  const [, , refus] = await scenario([...avant, confier("camille", [nora]), confier("camille", [nora, hugo])]);
  assert.match(refus.erreur ?? "", /ne fait pas partie de l'équipe/);
  const [nouvelle] = await scenario([
    {
      qui: "lucas",
      sql: `insert into public.taches (entreprise_id, titre, assignes)
      values ('${PELVARIN}', 'Créée', '{${ines}}') returning 1`,
    },
  ]);
  assert.equal(nouvelle.code, "23503", JSON.stringify(nouvelle));
});

test("the one assignee and the list stay one: either written, the other follows", async () => {
  const { camille, lucas, nora } = UTILISATEURS;
  const etat = { qui: "proprietaire", sql: `select assigne::text, assignes::text[] from public.taches where id = '${TACHE}'` };
  const cas = [
    [
      `insert into public.taches (id, entreprise_id, titre, assigne) values ('${TACHE}', '${PELVARIN}', 'Seule', '${lucas}') returning 1`,
      [],
      lucas,
      [lucas],
    ],
    [
      `insert into public.taches (id, entreprise_id, titre, assigne, assignes) values ('${TACHE}', '${PELVARIN}', ` +
        `'Deux', '${camille}', '{${nora},${lucas}}') returning 1`,
      [],
      nora,
      [nora, lucas],
    ],
    [
      `insert into public.taches (id, entreprise_id, titre, assignes) values ('${TACHE}', '${PELVARIN}', 'Deux', ` +
        `'{${nora},${lucas}}') returning 1`,
      [`update public.taches set assigne = '${camille}' where id = '${TACHE}' returning 1`],
      camille,
      [camille],
    ],
    [
      `insert into public.taches (id, entreprise_id, titre, assignes) values ('${TACHE}', '${PELVARIN}', 'Deux', ` +
        `'{${nora},${lucas}}') returning 1`,
      [`update public.taches set assigne = null where id = '${TACHE}' returning 1`],
      lucas,
      [lucas],
    ],
    [
      `insert into public.taches (id, entreprise_id, titre, assignes) values ('${TACHE}', '${PELVARIN}', 'Deux', ` +
        `'{${nora},${lucas}}') returning 1`,
      [`delete from public.membres where user_id = '${nora}' and entreprise_id = '${PELVARIN}' returning 1`],
      lucas,
      [lucas],
    ],
    [
      `insert into public.taches (id, entreprise_id, titre, assignes) values ('${TACHE}', '${PELVARIN}', 'Deux', ` +
        `'{${lucas},${nora}}') returning 1`,
      [`delete from public.membres where user_id = '${lucas}' and entreprise_id = '${PELVARIN}' returning 1`],
      nora,
      [nora],
    ],
  ];
  for (const [creation, ensuite, assigne, assignes] of cas) {
    const etapes = [{ qui: "camille", sql: creation }, ...ensuite.map((sql) => ({ qui: "proprietaire", sql })), etat];
    const resultats = await scenario(etapes);
    for (const r of resultats.slice(0, -1)) assert.ok(!r.erreur, `${creation} ${ensuite} : ${r.erreur}`);
    assert.deepEqual(resultats.at(-1).lignes, [{ assigne, assignes }], `${creation} ${ensuite}`);
  }
});

test("the next task of a series keeps every assignee", async () => {
  const { lucas, nora } = UTILISATEURS;
  const [, , , suite] = await scenario([
    tacheRepetee(`${AUJOURDHUI}`, { freq: "jour" }),
    { qui: "camille", sql: `update public.taches set assignes = '{${nora},${lucas}}' where id = '${TACHE}' returning 1` },
    finir(),
    {
      qui: "proprietaire",
      sql: `select assigne::text, assignes::text[] from public.taches where titre = 'Point de la semaine' and id <> '${TACHE}'`,
    },
  ]);
  assert.deepEqual(suite.lignes, [{ assigne: nora, assignes: [nora, lucas] }], JSON.stringify(suite));
});
