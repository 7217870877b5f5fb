// Posts as the server keeps them: one results row per post inside its firm, the media folder of the
// posts module, and the phone requests that one desktop takes at a time.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, litteral, PELVARIN, ATELIER, UTILISATEURS } from "./base-essai.mjs";

const POST = "b1000000-0000-4000-8000-000000000001";
const POST_ATELIER = "b2000000-0000-4000-8000-000000000001";
const DEMANDE = "dd000000-0000-4000-8000-000000000001";

const chiffres = (qui, post, entreprise = PELVARIN, vues = 120) => ({
  qui,
  sql: `insert into public.stats_posts (post_id, entreprise_id, vues, likes) values ('${post}', '${entreprise}', ${vues}, 9)
        on conflict (post_id) do update set vues = excluded.vues, maj_le = now() returning vues, likes`,
});

test("a post's results: one row per post, written with the posts module, inside the post's firm", async () => {
  const [a, b] = await scenario([chiffres("nora", POST), chiffres("nora", POST, PELVARIN, 150)]);
  assert.deepEqual([a.lignes, b.lignes], [[{ vues: 120, likes: 9 }], [{ vues: 150, likes: 9 }]]);
  const refus = [
    ["a member without the posts module", chiffres("lucas", POST), "42501"],
    ["a post of another firm", chiffres("nora", POST_ATELIER), "23503"],
    ["a post of another firm filed under its own firm", chiffres("nora", POST_ATELIER, ATELIER), "42501"],
    ["a negative figure", chiffres("nora", POST, PELVARIN, -1), "23514"],
  ];
  for (const [description, etape, code] of refus) {
    const [r] = await scenario([etape]);
    assert.equal(r.code, code, `${description} : ${JSON.stringify(r)}`);
  }
  const restants = { qui: "proprietaire", sql: `select post_id::text from public.stats_posts where post_id = '${POST}'` };
  const [, lue, autre, , parti] = await scenario([
    chiffres("nora", POST),
    { qui: "lucas", sql: "select post_id from public.stats_posts" },
    { qui: "ines", sql: "select post_id from public.stats_posts" },
    { qui: "proprietaire", sql: `delete from public.posts where id = '${POST}' returning id` },
    restants,
  ]);
  assert.deepEqual([lue.lignes, autre.lignes], [[], []]);
  assert.deepEqual(parti.lignes, [], "deleting the post takes its results with it");
});

test("the posts folder of the files needs the posts module", async () => {
  const objet = (nom) =>
    `insert into storage.objects (bucket_id, name) values ('ostrel', ${litteral(`${PELVARIN}/${nom}`)}) returning name`;
  const cas = [
    ["a member with every right", "nora", "posts/p1/visuel.jpg", 1],
    ["a member without the posts module", "lucas", "posts/p1/visuel.jpg", "refus"],
    ["the other folders stay the firm members'", "lucas", "chat/s1/photo.jpg", 1],
  ];
  for (const [description, qui, nom, attendu] of cas) {
    const [r] = await scenario([{ qui, sql: objet(nom) }]);
    if (attendu === "refus") assert.equal(r.code, "42501", `${description} : ${JSON.stringify(r)}`);
    else assert.equal(r.lignes?.length, attendu, `${description} : ${JSON.stringify(r)}`);
  }
  const [, lu] = await scenario([
    { qui: "proprietaire", sql: objet("posts/p2/b.png") },
    { qui: "lucas", sql: `select name from storage.objects where name like '%/posts/%'` },
  ]);
  assert.deepEqual(lu.lignes, []);
});

function demande({ statut = "en_attente", age = "0 minutes", maj = age, entreprise = PELVARIN } = {}) {
  return {
    qui: "proprietaire",
    sql:
      `insert into public.demandes_posts (id, entreprise_id, idee, reseaux, format, statut, created_at, updated_at)
          values ('${DEMANDE}', '${entreprise}', 'Soirée jazz', '{instagram}', 'post', '${statut}', now() - ` +
      `interval '${age}', now() - interval '${maj}')
          returning id`,
  };
}
const prendre = (qui) => ({ qui, sql: `select id::text, statut, pris_par::text from public.demande_post_prendre('${DEMANDE}')` });
const etat = { qui: "proprietaire", sql: `select statut, erreur, pris_par::text from public.demandes_posts where id = '${DEMANDE}'` };

test("a waiting request is taken once: the first caller gets it, the second nothing", async () => {
  const [, premier, second, apres] = await scenario([demande(), prendre("nora"), prendre("camille"), etat]);
  assert.deepEqual(premier.lignes, [{ id: DEMANDE, statut: "en_cours", pris_par: UTILISATEURS.nora }]);
  assert.deepEqual(second.lignes, []);
  assert.deepEqual(apres.lignes, [{ statut: "en_cours", erreur: null, pris_par: UTILISATEURS.nora }]);
  const personne = [
    ["a member without the posts module", "lucas", {}],
    ["a member of another firm", "ines", {}],
    ["a request cancelled on the phone", "nora", { statut: "annulee" }],
    ["a request waiting for more than 12 hours", "nora", { age: "13 hours" }],
  ];
  for (const [description, qui, champs] of personne) {
    const [, r, reste] = await scenario([demande(champs), prendre(qui), etat]);
    assert.deepEqual(r.lignes, [], description);
    assert.notEqual(reste.lignes[0].statut, "en_cours", description);
  }
});

test("members write a request's outcome but never its claim; only its taker files it as made", async () => {
  const maj = (qui, champs) => ({ qui, sql: `update public.demandes_posts set ${champs} where id = '${DEMANDE}' returning statut` });
  const refus = [
    ["a claim by a plain update", [demande(), maj("nora", "statut = 'en_cours'")]],
    ["a taker written by hand", [demande(), maj("nora", `pris_par = '${UTILISATEURS.nora}'`)]],
    ["filing a request nobody took", [demande(), maj("nora", "statut = 'prete'")]],
    ["filing the request another member took", [demande(), prendre("nora"), maj("camille", "statut = 'prete'")]],
  ];
  for (const [description, etapes] of refus) {
    const r = (await scenario(etapes)).at(-1);
    assert.equal(r.code, "42501", `${description} : ${JSON.stringify(r)}`);
  }
  const permis = [
    ["the taker files it", [demande(), prendre("nora"), maj("nora", `statut = 'prete', post_id = '${POST}', erreur = null`)], "prete"],
    [
      "the taker reports a failure",
      [demande(), prendre("nora"), maj("nora", "statut = 'erreur', erreur = 'Vestrio n''a pas livré le post.'")],
      "erreur",
    ],
    ["the phone cancels a running request", [demande(), prendre("nora"), maj("camille", "statut = 'annulee'")], "annulee"],
  ];
  for (const [description, etapes, statut] of permis) {
    const r = (await scenario(etapes)).at(-1);
    assert.deepEqual(r.lignes, [{ statut }], `${description} : ${JSON.stringify(r)}`);
  }
});

test("requests that will never be made are closed by the server's clock", async () => {
  const echues = (qui, e = PELVARIN) => ({ qui, sql: `select public.demandes_posts_echues('${e}') as n` });
  const cas = [
    [
      "a claim without news for 41 minutes",
      { statut: "en_cours", maj: "41 minutes" },
      "erreur",
      "La création a été interrompue sur l'ordinateur. Redemande le post.",
    ],
    ["a claim updated 39 minutes ago", { statut: "en_cours", maj: "39 minutes" }, "en_cours", null],
    ["a request waiting for 13 hours", { age: "13 hours" }, "erreur", "Aucun ordinateur n'a pris la demande à temps. Redemande le post."],
    ["a request waiting for 11 hours", { age: "11 hours" }, "en_attente", null],
    ["a cancelled request, however old", { statut: "annulee", age: "3 days" }, "annulee", null],
  ];
  for (const [description, champs, statut, erreur] of cas) {
    const [, , apres] = await scenario([demande(champs), echues("nora"), etat]);
    assert.deepEqual([apres.lignes[0].statut, apres.lignes[0].erreur], [statut, erreur], description);
  }
  for (const qui of ["lucas", "ines"]) {
    const [, r, apres] = await scenario([demande({ age: "13 hours" }), echues(qui), etat]);
    assert.equal(r.code, "42501", `${qui} : ${JSON.stringify(r)}`);
    assert.equal(apres.lignes[0].statut, "en_attente", qui);
  }
});
