// The row rules look up the caller's firms once per statement, not once per row: a read or a change
// of a firm table under a member's role computes the membership in an InitPlan, no rule of the public
// schema calls a function on a row's columns, and the lists the rules compare a row's firm with say
// exactly what the membership helpers say.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, plan, AVEC_PLANS, PELVARIN, ATELIER, UTILISATEURS } from "./base-essai.mjs";

const proprietaire = (sql) => ({ qui: "proprietaire", sql });
const APPEL_PAR_LIGNE = /\b(a_un_droit|est_membre|est_admin|est_valideur|voit_profil)\(|auth\.uid\(\)/;

// Hugo joins Pelvarin with the expenses and finance rights; Lucas (no expenses right) and Hugo are
// named validators of its expense notes.
const MISE_EN_PLACE = [
  proprietaire(`insert into public.membres (entreprise_id, user_id, role, droits)
    values ('${PELVARIN}', '${UTILISATEURS.hugo}', 'membre', '{frais,compta}') returning 1 as fait`),
  proprietaire(`insert into public.frais_reglages (entreprise_id, valideurs)
    values ('${PELVARIN}', array['${UTILISATEURS.lucas}', '${UTILISATEURS.hugo}']::uuid[])
    on conflict (entreprise_id) do update set valideurs = excluded.valideurs returning 1 as fait`),
];

// A firm table made big: 3,000 customers of Pelvarin.
const CLIENTS = proprietaire(`insert into public.contacts (entreprise_id, nom, email)
  select '${PELVARIN}', 'Client ' || i, 'client' || i || '@exemple.fr' from generate_series(1, 3000) i returning 1 as fait`);

const CAS = [
  ["camille", `select id, nom from public.contacts where entreprise_id = '${PELVARIN}' order by nom limit 50`],
  ["camille", "select id, nom, email from public.contacts"],
  ["camille", "select * from public.ventes"],
  ["camille", `select * from public.factures where statut = 'payee'`],
  ["camille", "select * from public.produits"],
  ["camille", "select * from public.membres"],
  ["camille", "select * from public.profils"],
  ["camille", "select * from public.entreprises"],
  ["lucas", "select * from public.taches"],
  ["lucas", "select * from public.evenements"],
  ["lucas", "select * from public.chat_messages"],
  ["lucas", `update public.taches set titre = titre where statut = 'a_faire'`],
  ["nora", "select * from public.notes_frais"],
  ["nora", "select * from public.temps_pointages"],
  ["nora", `delete from public.contacts where nom = 'personne'`],
];

test("a read or a change of a firm table under a member computes the rule once, in an InitPlan", async () => {
  const etapes = await scenario([AVEC_PLANS, ...MISE_EN_PLACE, CLIENTS, ...CAS.map(([qui, requete]) => plan(requete, qui))]);
  const plans = etapes.slice(-CAS.length);
  CAS.forEach(([qui, requete], i) => {
    const etape = plans[i];
    assert.ok(!etape.erreur, `${qui}, ${requete} : ${etape.erreur}`);
    const texte = etape.lignes[0].plan;
    assert.match(texte, /InitPlan/, `${qui}, ${requete} :\n${texte}`);
    assert.doesNotMatch(texte, APPEL_PAR_LIGNE, `${qui}, ${requete} :\n${texte}`);
  });
});

// A sub-select that names no column of the row is computed once; what is left outside the
// sub-selects must call no function.
const sansSousRequetes = (expression) => expression.replace(/\(\s*select\s(?:[^()]|\((?:[^()]|\([^()]*\))*\))*\)/gi, "");

test("no rule of the public schema calls a function on each row", async () => {
  const [r] = await scenario([proprietaire(`select tablename, policyname, qual, with_check from pg_policies where schemaname = 'public'`)]);
  assert.ok(!r.erreur, r.erreur);
  assert.ok(r.lignes.length > 0);
  for (const { tablename, policyname, qual, with_check: verification } of r.lignes) {
    for (const expression of [qual, verification].filter(Boolean)) {
      assert.doesNotMatch(sansSousRequetes(expression), /\b[a-z_][\w.]*\(/i, `${tablename}.${policyname} : ${expression}`);
    }
  }
});

const MODULES = [null, "{}", "{compta}", "{taches}", "{frais}", "{planning,rdv}", "{caisse,compta}", "{contacts,compta,rdv,caisse}"];
const FIRMES = `(values ('${PELVARIN}'::uuid), ('${ATELIER}'::uuid)) f(id)`;
const PERSONNES = `(values ${Object.values(UTILISATEURS)
  .map((id) => `('${id}'::uuid)`)
  .join(", ")}) p(id)`;
const COMPARAISONS = [
  ...MODULES.map((m) => {
    const modules = m === null ? "null::text[]" : `'${m}'::text[]`;
    return [
      `a_un_droit(firme, ${m})`,
      `select f.id as cle, public.a_un_droit(f.id, ${modules}) as avant,
      f.id = any (public.entreprises_permises(${modules})) as apres from ${FIRMES}`,
    ];
  }),
  [
    "est_membre(firme)",
    `select f.id as cle, public.est_membre(f.id) as avant, f.id = any (public.entreprises_permises(null)) as apres from ${FIRMES}`,
  ],
  [
    "est_admin(firme)",
    `select f.id as cle, public.est_admin(f.id) as avant, f.id = any (public.entreprises_administrees()) as apres from ${FIRMES}`,
  ],
  [
    "est_valideur(firme)",
    `select f.id as cle, public.est_valideur(f.id) as avant, f.id = any (public.entreprises_valideur()) as apres from ${FIRMES}`,
  ],
  [
    "voit_profil(personne)",
    `select p.id as cle, public.voit_profil(p.id) as avant, p.id = any (public.profils_visibles()) as apres from ${PERSONNES}`,
  ],
];

test("the firms and people the rules compare with are exactly those the membership helpers accept", async () => {
  for (const qui of Object.keys(UTILISATEURS)) {
    const etapes = await scenario([...MISE_EN_PLACE, ...COMPARAISONS.map(([, sql]) => ({ qui, sql }))]);
    let acceptes = 0;
    COMPARAISONS.forEach(([nom], i) => {
      const etape = etapes[MISE_EN_PLACE.length + i];
      assert.ok(!etape.erreur, `${qui}, ${nom} : ${etape.erreur}`);
      for (const { cle, avant, apres } of etape.lignes) {
        assert.equal(apres, avant, `${qui}, ${nom}, ${cle}`);
        if (avant) acceptes += 1;
      }
    });
    assert.ok(acceptes > 0, `${qui} : aucun cas accepté`);
  }
});

test("the expense validators of a firm are its admins and the named members who hold the expenses right", async () => {
  const attendus = { camille: [PELVARIN], lucas: [], nora: [], hugo: [PELVARIN], ines: [ATELIER] };
  for (const [qui, firmes] of Object.entries(attendus)) {
    const etapes = await scenario([...MISE_EN_PLACE, { qui, sql: "select unnest(public.entreprises_valideur()) as id" }]);
    const etape = etapes.at(-1);
    assert.ok(!etape.erreur, `${qui} : ${etape.erreur}`);
    assert.deepEqual(etape.lignes.map((l) => l.id).sort(), firmes, qui);
  }
});
