// Nobody is made a member without their consent: an invitation of an existing account waits for its
// owner's answer, a change of address joins nothing, and each membership notes whether the person
// joined of their own accord.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, litteral, PELVARIN, UTILISATEURS } from "./base-essai.mjs";

const { hugo } = UTILISATEURS;
const inviterHugo = (role = "admin") => ({
  qui: "camille",
  sql: `select public.inviter('${PELVARIN}', 'hugo@exemple.test', ${litteral(role)}) as reponse`,
});
const membreHugo = {
  qui: "proprietaire",
  sql: `select role, consentie from public.membres where entreprise_id = '${PELVARIN}' and user_id = '${hugo}'`,
};
const invitationsRestantes = {
  qui: "proprietaire",
  sql: `select count(*)::int as n from public.invitations where email = 'hugo@exemple.test'`,
};

// Everyone but the invited person, among the suite's callers and a member with every module.
const AUTRES = [
  ["anonymous", "anon"],
  ["a member", "lucas"],
  ["a member with every module", "nora"],
  ["an admin of another firm", "ines"],
  ["the admin who invited", "camille"],
];

test("an existing account invited is not a member until its owner accepts; then it is, with the role, consented", async () => {
  const [reponse, avant, liste, accepte, apres, restantes] = await scenario([
    inviterHugo(),
    membreHugo,
    { qui: "hugo", sql: "select entreprise_id::text, entreprise_nom, role from public.mes_invitations()" },
    { qui: "hugo", sql: `select public.accepter_invitation((select id from public.mes_invitations())) as reponse` },
    membreHugo,
    invitationsRestantes,
  ]);
  assert.equal(reponse.lignes?.[0].reponse, "invitation", "the answer does not tell that the account exists");
  assert.deepEqual(avant.lignes, [], "no membership before the answer");
  assert.deepEqual(liste.lignes, [{ entreprise_id: PELVARIN, entreprise_nom: "Pelvarin", role: "admin" }]);
  assert.deepEqual(accepte.lignes?.[0].reponse, { entreprise_id: PELVARIN, entreprise_nom: "Pelvarin" }, JSON.stringify(accepte));
  assert.deepEqual(apres.lignes, [{ role: "admin", consentie: true }]);
  assert.equal(restantes.lignes[0].n, 0);
});

test("an invitation is seen, accepted and declined by its invited person only", async () => {
  for (const [description, qui] of AUTRES) {
    const id = `(select id from public.invitations where email = 'hugo@exemple.test')`;
    const [, liste, accepte, refuse, membre, restantes] = await scenario([
      inviterHugo(),
      { qui, sql: "select id from public.mes_invitations()" },
      { qui, sql: `select public.accepter_invitation(${id}) as r` },
      { qui, sql: `select public.refuser_invitation(${id}) as r` },
      membreHugo,
      invitationsRestantes,
    ]);
    if (qui === "anon") assert.equal(liste.code, "42501", description);
    else assert.deepEqual(liste.lignes, [], `${description} sees none`);
    assert.ok(accepte.erreur, `${description} accepts : ${JSON.stringify(accepte)}`);
    assert.ok(refuse.erreur, `${description} declines : ${JSON.stringify(refuse)}`);
    assert.deepEqual(membre.lignes, [], description);
    assert.equal(restantes.lignes[0].n, 1, `${description} leaves the invitation`);
  }
  const [, refus, membre, restantes, encore] = await scenario([
    inviterHugo(),
    { qui: "hugo", sql: `select public.refuser_invitation((select id from public.mes_invitations())) as r` },
    membreHugo,
    invitationsRestantes,
    { qui: "hugo", sql: `select public.accepter_invitation('${PELVARIN}') as r` },
  ]);
  assert.ok(!refus.erreur, refus.erreur);
  assert.deepEqual(membre.lignes, [], "declining joins nothing");
  assert.equal(restantes.lignes[0].n, 0);
  assert.equal(encore.erreur, "Cette invitation n'existe plus.");
});

test("a change of address to an invited one joins nothing and shows nothing until the address is confirmed", async () => {
  const cas = [
    [
      "a confirmed account takes the invited address",
      `update auth.users set email = 'zoe@exemple.test' where id = '${hugo}' returning id`,
      1,
    ],
    [
      "an unconfirmed account takes it, then confirms it",
      `update auth.users set email = 'zoe@exemple.test', email_confirmed_at = null where id = '${hugo}' returning id`,
      0,
    ],
  ];
  for (const [description, changement, visibles] of cas) {
    const [, , membre, liste] = await scenario([
      { qui: "camille", sql: `select public.inviter('${PELVARIN}', 'zoe@exemple.test', 'admin')` },
      { qui: "proprietaire", sql: changement },
      membreHugo,
      { qui: "hugo", sql: "select role from public.mes_invitations()" },
    ]);
    assert.deepEqual(membre.lignes, [], description);
    assert.equal(liste.lignes.length, visibles, `${description} : an invitation waits for the answer of the confirmed address only`);
  }
  const [, , , confirme] = await scenario([
    { qui: "camille", sql: `select public.inviter('${PELVARIN}', 'zoe@exemple.test', 'admin')` },
    {
      qui: "proprietaire",
      sql: `update auth.users set email = 'zoe@exemple.test', email_confirmed_at = null where id = '${hugo}' returning id`,
    },
    { qui: "proprietaire", sql: `update auth.users set email_confirmed_at = now() where id = '${hugo}' returning id` },
    membreHugo,
  ]);
  assert.deepEqual(confirme.lignes, [], "confirming a changed address joins nothing");
});

test("an account made before the invitation waits for its answer even when confirmed afterwards", async () => {
  const compte = "a4000000-0000-4000-8000-000000000002";
  const [, , , membre, liste] = await scenario([
    {
      qui: "proprietaire",
      sql:
        `insert into auth.users (id, email, email_confirmed_at, created_at) values ('${compte}', 'zoe@exemple.test', ` +
        `null, now() - interval '1 day') returning id`,
    },
    { qui: "camille", sql: `select public.inviter('${PELVARIN}', 'zoe@exemple.test', 'admin')` },
    { qui: "proprietaire", sql: `update auth.users set email_confirmed_at = now() where id = '${compte}' returning id` },
    { qui: "proprietaire", sql: `select role from public.membres where user_id = '${compte}'` },
    { qui: "proprietaire", sql: `select count(*)::int as n from public.invitations where email = 'zoe@exemple.test'` },
  ]);
  assert.deepEqual(membre.lignes, []);
  assert.equal(liste.lignes[0].n, 1, "the invitation waits");
});

test("each membership notes whether the person joined of their own accord, which no client changes", async () => {
  const compte = "a4000000-0000-4000-8000-000000000003";
  const cas = [
    [
      "an account made through the invitation",
      [
        { qui: "camille", sql: `select public.inviter('${PELVARIN}', 'zoe@exemple.test', 'membre')` },
        {
          qui: "proprietaire",
          sql: `insert into auth.users (id, email, email_confirmed_at) values ('${compte}', 'zoe@exemple.test', now()) returning id`,
        },
      ],
      compte,
      PELVARIN,
      true,
    ],
    [
      "a join request accepted",
      [{ qui: "camille", sql: `select public.accepter_demande('d1000000-0000-4000-8000-000000000001', 'membre', null)` }],
      UTILISATEURS.ines,
      PELVARIN,
      true,
    ],
    ["a firm created", [{ qui: "hugo", sql: `select public.creer_entreprise('Lemaire', '', '{}') as r` }], hugo, null, true],
    [
      "a membership made by the server alone",
      [
        {
          qui: "proprietaire",
          sql: `insert into public.membres (entreprise_id, user_id, role) values ('${PELVARIN}', '${hugo}', 'membre') returning user_id`,
        },
      ],
      hugo,
      PELVARIN,
      false,
    ],
  ];
  for (const [description, etapes, qui, entreprise, attendu] of cas) {
    const filtre = entreprise ? `entreprise_id = '${entreprise}'` : `entreprise_id <> '${PELVARIN}'`;
    const r = (
      await scenario([
        ...etapes,
        { qui: "proprietaire", sql: `select consentie from public.membres where user_id = '${qui}' and ${filtre}` },
      ])
    ).at(-1);
    assert.deepEqual(r.lignes, [{ consentie: attendu }], description);
  }
  const [changement] = await scenario([
    { qui: "camille", sql: `update public.membres set consentie = true where user_id = '${UTILISATEURS.lucas}' returning user_id` },
  ]);
  assert.equal(changement.code, "42501", `no client sets it : ${JSON.stringify(changement)}`);
});
