// Creating a firm, joining with a code, and the admins' answers: main paths, refusals and errors.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, litteral, PELVARIN, ATELIER, UTILISATEURS } from "./base-essai.mjs";

const { camille, lucas, nora, ines, hugo } = UTILISATEURS;
const DEMANDE_INES = "d1000000-0000-4000-8000-000000000001";
const rpc = (qui, appel) => ({ qui, sql: `select public.${appel} as resultat` });
const resultat = (etape) => {
  assert.ok(!etape.erreur, etape.erreur);
  return etape.lignes[0].resultat;
};

test("creer_entreprise makes the caller admin of a new firm with a safe unique slug", async () => {
  const cas = [
    ["a plain name", "Boulangerie Martin", "boulangerie-martin"],
    ["accents and signs", "  Crème & Brûlée d'Été  ", "creme-brulee-d-ete"],
    ["a name taken by another firm", "Atelier Lune", "atelier-lune-2"],
    ["a reserved name", "Pelvarin", "pelvarin-2"],
    ["the maker's reserved name", "BRENMOOR", "brenmoor-2"],
    ["no letter or digit", "★★★", "entreprise"],
  ];
  for (const [description, nom, slug] of cas) {
    const [creation, lecture, membre, salon] = await scenario([
      rpc(
        "hugo",
        `creer_entreprise(nom => ${litteral(nom)}, description => ' Du pain ', theme => '{"mode": "clair", "accent": "#38B6FF"}')`,
      ),
      { qui: "hugo", sql: "select nom, slug, description, theme ->> 'accent' as accent from public.entreprises" },
      { qui: "hugo", sql: `select role, droits from public.membres where user_id = '${hugo}'` },
      { qui: "hugo", sql: "select nom from public.chat_salons" },
    ]);
    const r = resultat(creation);
    assert.equal(r.slug, slug, description);
    assert.match(r.slug, /^[A-Za-z0-9_-]+$/);
    assert.deepEqual(lecture.lignes, [{ nom: nom.trim(), slug, description: "Du pain", accent: "#38B6FF" }], description);
    assert.deepEqual(membre.lignes, [{ role: "admin", droits: null }], description);
    assert.deepEqual(salon.lignes, [{ nom: "Général" }], description);
  }
});

test("creer_entreprise answers an erreur field for bad input or an anonymous caller", async () => {
  const cas = [
    ["a blank name", "hugo", `creer_entreprise(nom => '   ')`, "Donne un nom à ton entreprise."],
    [
      "a name over 60 characters",
      "hugo",
      `creer_entreprise(nom => ${litteral("x".repeat(61))})`,
      "Le nom de l'entreprise fait 60 caractères au plus.",
    ],
    [
      "an activity over 120 characters",
      "hugo",
      `creer_entreprise(nom => 'X', description => ${litteral("x".repeat(121))})`,
      "L'activité tient en 120 caractères au plus.",
    ],
    [
      "a theme that is not an object",
      "hugo",
      `creer_entreprise(nom => 'X', theme => '[1]')`,
      "Le thème de l'entreprise n'est pas valable.",
    ],
  ];
  for (const [description, qui, appel, erreur] of cas) {
    const [r, firmes] = await scenario([
      rpc(qui, appel),
      { qui: "proprietaire", sql: `select user_id from public.membres where user_id = '${hugo}'` },
    ]);
    assert.deepEqual(resultat(r), { erreur }, description);
    assert.equal(firmes.lignes.length, 0, description);
  }
  const [anonyme] = await scenario([rpc("anon", `creer_entreprise(nom => 'X')`)]);
  assert.equal(anonyme.code, "42501", "anonymous callers may not call it at all");
});

test("demander_adhesion files a request with a usable code and tells the admins", async () => {
  const cas = [
    ["the code as shown", "AL-UNEA-TELR"],
    ["lower case without dashes, with spaces", "  alunea telr "],
  ];
  for (const [description, code] of cas) {
    const [demande, admin, code_apres] = await scenario([
      rpc("hugo", `demander_adhesion(code_saisi => ${litteral(code)})`),
      { qui: "ines", sql: `select type, titre, lien, lue from public.notifications where type = 'demande'` },
      { qui: "proprietaire", sql: `select utilisations from public.codes_entreprise where entreprise_id = '${ATELIER}'` },
    ]);
    const r = resultat(demande);
    assert.equal(r.entreprise_nom, "Atelier Lune", description);
    assert.equal(r.statut, "en_attente", description);
    assert.match(r.id, /^[0-9a-f-]{36}$/);
    assert.deepEqual(
      admin.lignes,
      [{ type: "demande", titre: "Hugo Lemaire demande à rejoindre l'équipe", lien: { page: "equipe" }, lue: false }],
      description,
    );
    assert.deepEqual(code_apres.lignes, [{ utilisations: 1 }], description);
  }
});

test("demander_adhesion with a waiting request or an existing membership files nothing new", async () => {
  const [encore, compte] = await scenario([
    rpc("ines", `demander_adhesion(code_saisi => 'PV-EQUI-PE26')`),
    { qui: "proprietaire", sql: `select count(*)::int as n from public.demandes_adhesion where user_id = '${ines}'` },
  ]);
  assert.deepEqual(resultat(encore), { id: DEMANDE_INES, entreprise_nom: "Pelvarin", statut: "en_attente" });
  assert.deepEqual(compte.lignes, [{ n: 1 }]);
  const [membre] = await scenario([rpc("lucas", `demander_adhesion(code_saisi => 'pv-equi-pe26')`)]);
  assert.deepEqual(resultat(membre), { id: null, entreprise_nom: "Pelvarin", statut: "deja_membre" });
});

test("demander_adhesion refuses unknown, deactivated, expired and spent codes", async () => {
  const cas = [
    ["an unknown code", [], "ZZ-ZZZZ-ZZZZ", /^Ce code ne marche pas\.$/],
    ["an empty code", [], "  ", /^Ce code ne marche pas\.$/],
    ["a deactivated code", [`update public.codes_entreprise set actif = false where code = 'AL-UNEA-TELR'`], "AL-UNEA-TELR", /désactivé/],
    [
      "an expired code",
      [`update public.codes_entreprise set expire_le = now() - interval '1 second' where code = 'AL-UNEA-TELR'`],
      "AL-UNEA-TELR",
      /expiré/,
    ],
    [
      "a single-use code already used",
      [`update public.codes_entreprise set utilisations = 1 where code = 'AL-UNEA-TELR'`],
      "AL-UNEA-TELR",
      /déjà servi/,
    ],
  ];
  for (const [description, preparation, code, message] of cas) {
    const etapes = [
      ...preparation.map((sql) => ({ qui: "proprietaire", sql: `${sql} returning 1` })),
      rpc("hugo", `demander_adhesion(code_saisi => ${litteral(code)})`),
    ];
    const r = (await scenario(etapes)).at(-1);
    assert.match(r.erreur ?? "", message, description);
  }
  const [anonyme] = await scenario([rpc("anon", `demander_adhesion(code_saisi => 'AL-UNEA-TELR')`)]);
  assert.equal(anonyme.code, "42501");
});

test("creer_code makes a usable code for admins only", async () => {
  const [code, joindre] = await scenario([
    rpc("camille", `creer_code(e => '${PELVARIN}', r => 'admin', jours => 7, max_util => 1)`),
    {
      qui: "proprietaire",
      sql:
        `select role, utilisations_max, expire_le between now() + interval '6 days 23 hours' and now() + interval '7 ` +
        `days 1 minute' as expire from public.codes_entreprise where created_at = now() and entreprise_id = ` +
        `'${PELVARIN}'`,
    },
  ]);
  assert.match(resultat(code), /^[A-Z2-9]{2}-[A-Z2-9]{4}-[A-Z2-9]{4}$/);
  assert.deepEqual(joindre.lignes, [{ role: "admin", utilisations_max: 1, expire: true }]);
  const [, , demande] = await scenario([
    rpc("camille", `creer_code(e => '${PELVARIN}', r => 'membre', jours => 0, max_util => null)`),
    {
      qui: "proprietaire",
      sql:
        `select set_config('essai.code', code, true) from public.codes_entreprise where created_at = now() and ` +
        `entreprise_id = '${PELVARIN}'`,
    },
    { qui: "hugo", sql: `select public.demander_adhesion(current_setting('essai.code')) ->> 'statut' as resultat` },
  ]);
  assert.equal(resultat(demande), "en_attente");
  const refus = [
    ["a member who is not admin", "nora", `creer_code(e => '${PELVARIN}', r => 'membre', jours => 7, max_util => 1)`, /Seul un admin/],
    ["an admin of another firm", "ines", `creer_code(e => '${PELVARIN}', r => 'membre', jours => 7, max_util => 1)`, /Seul un admin/],
    ["an unknown role", "camille", `creer_code(e => '${PELVARIN}', r => 'chef', jours => 7, max_util => 1)`, /Rôle inconnu/],
  ];
  for (const [description, qui, appel, message] of refus) {
    assert.match((await scenario([rpc(qui, appel)]))[0].erreur ?? "", message, description);
  }
});

test("accepter_demande makes the membership with the chosen role and rights", async () => {
  const cas = [
    ["a member with a list of modules", `'membre', '["chat", "taches"]'`, { role: "membre", droits: ["chat", "taches"] }],
    ["a member with every module", `'membre', null`, { role: "membre", droits: null }],
    ["an admin, whatever list is sent", `'admin', '["chat"]'`, { role: "admin", droits: null }],
  ];
  for (const [description, args, membre] of cas) {
    const [acceptation, demande, membres, firmes] = await scenario([
      rpc("camille", `accepter_demande('${DEMANDE_INES}', ${args})`),
      { qui: "ines", sql: `select statut from public.demandes_adhesion where id = '${DEMANDE_INES}'` },
      { qui: "ines", sql: `select role, droits from public.membres where user_id = '${ines}' and entreprise_id = '${PELVARIN}'` },
      { qui: "ines", sql: "select slug from public.entreprises order by slug" },
    ]);
    assert.ok(!acceptation.erreur, acceptation.erreur);
    assert.deepEqual(demande.lignes, [{ statut: "acceptee" }], description);
    assert.deepEqual(membres.lignes, [membre], description);
    assert.deepEqual(firmes.lignes, [{ slug: "atelier-lune" }, { slug: "pelvarin" }], description);
  }
});

test("answering a request is refused to anyone but an admin of its firm, and once only", async () => {
  const cas = [
    ["a member who is not admin accepts", [], "nora", `accepter_demande('${DEMANDE_INES}', 'membre', null)`, /Seul un admin/],
    ["the requester accepts their own request", [], "ines", `accepter_demande('${DEMANDE_INES}', 'admin', null)`, /Seul un admin/],
    ["a member who is not admin refuses", [], "lucas", `refuser_demande('${DEMANDE_INES}')`, /Seul un admin/],
    ["an unknown request", [], "camille", `refuser_demande(gen_random_uuid())`, /Seul un admin/],
    ["a bad role", [], "camille", `accepter_demande('${DEMANDE_INES}', 'chef', null)`, /Rôle inconnu/],
    ["rights that are not a list", [], "camille", `accepter_demande('${DEMANDE_INES}', 'membre', '{"chat": true}')`, /liste de modules/],
    [
      "a request already refused",
      [rpc("camille", `refuser_demande('${DEMANDE_INES}')`)],
      "camille",
      `accepter_demande('${DEMANDE_INES}', 'membre', null)`,
      /plus en attente/,
    ],
    [
      "a request cancelled by its author",
      [rpc("ines", `annuler_demande('${DEMANDE_INES}')`)],
      "camille",
      `refuser_demande('${DEMANDE_INES}')`,
      /plus en attente/,
    ],
  ];
  for (const [description, avant, qui, appel, message] of cas) {
    const etapes = await scenario([
      ...avant,
      rpc(qui, appel),
      {
        qui: "proprietaire",
        sql: `select count(*)::int as n from public.membres where user_id = '${ines}' and entreprise_id = '${PELVARIN}'`,
      },
    ]);
    assert.match(etapes.at(-2).erreur ?? "", message, description);
    assert.deepEqual(etapes.at(-1).lignes, [{ n: 0 }], description);
  }
});

test("refuser_demande and annuler_demande close the request", async () => {
  const cas = [
    ["the admin refuses", "camille", `refuser_demande('${DEMANDE_INES}')`, "refusee"],
    ["the requester cancels", "ines", `annuler_demande('${DEMANDE_INES}')`, "annulee"],
  ];
  for (const [description, qui, appel, statut] of cas) {
    const [action, demande] = await scenario([
      rpc(qui, appel),
      { qui: "ines", sql: `select statut from public.demandes_adhesion where id = '${DEMANDE_INES}'` },
    ]);
    assert.ok(!action.erreur, `${description} : ${action.erreur}`);
    assert.deepEqual(demande.lignes, [{ statut }], description);
  }
  const [autre] = await scenario([rpc("camille", `annuler_demande('${DEMANDE_INES}')`)]);
  assert.match(autre.erreur ?? "", /plus en attente/, "nobody cancels another person's request");
});

test("retirer_membre and quitter_entreprise never leave a firm without an admin", async () => {
  const cas = [
    ["the admin removes a member", [], "camille", `retirer_membre('${PELVARIN}', '${lucas}')`, null, lucas],
    ["a member cannot remove anyone", [], "nora", `retirer_membre('${PELVARIN}', '${lucas}')`, /Seul un admin/, lucas],
    ["an admin of another firm cannot", [], "ines", `retirer_membre('${PELVARIN}', '${lucas}')`, /Seul un admin/, lucas],
    ["removing someone outside the team", [], "camille", `retirer_membre('${PELVARIN}', '${hugo}')`, /ne fait pas partie/, null],
    [
      "the last admin cannot remove themselves",
      [],
      "camille",
      `retirer_membre('${PELVARIN}', '${camille}')`,
      /garder au moins un admin/,
      camille,
    ],
    ["a member leaves", [], "lucas", `quitter_entreprise('${PELVARIN}')`, null, lucas],
    ["the last admin cannot leave", [], "camille", `quitter_entreprise('${PELVARIN}')`, /seul admin/, camille],
    [
      "an admin leaves once another is admin",
      [`update public.membres set role = 'admin' where user_id = '${nora}'`],
      "camille",
      `quitter_entreprise('${PELVARIN}')`,
      null,
      camille,
    ],
    ["leaving a firm one is not part of", [], "hugo", `quitter_entreprise('${PELVARIN}')`, /ne fais pas partie/, null],
  ];
  for (const [description, avant, qui, appel, message, concerne] of cas) {
    const etapes = await scenario([
      ...avant.map((sql) => ({ qui: "proprietaire", sql: `${sql} returning 1` })),
      rpc(qui, appel),
      {
        qui: "proprietaire",
        sql: `select user_id from public.membres where entreprise_id = '${PELVARIN}' and user_id = '${concerne ?? hugo}'`,
      },
    ]);
    const [action, reste] = etapes.slice(-2);
    if (message) {
      assert.match(action.erreur ?? "", message, description);
      assert.equal(reste.lignes.length, concerne ? 1 : 0, `${description} : nothing removed`);
    } else {
      assert.ok(!action.erreur, `${description} : ${action.erreur}`);
      assert.equal(reste.lignes.length, 0, `${description} : removed`);
    }
  }
});
