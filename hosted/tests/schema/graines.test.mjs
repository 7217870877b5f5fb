// The development seed: its accounts sign in with the documented password and land where the
// README says.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario } from "./base-essai.mjs";

test("each seed account has the documented password, a profile and its firms", async () => {
  const cas = [
    ["camille@pelvarin.test", "Camille Rivière", [["pelvarin", "admin", null]]],
    ["lucas@pelvarin.test", "Lucas Martin", [["pelvarin", "membre", ["planning", "taches", "chat"]]]],
    ["ines@atelier-lune.test", "Inès Morel", [["atelier-lune", "admin", null]]],
  ];
  for (const [email, nom, firmes] of cas) {
    const [compte] = await scenario([
      {
        qui: "proprietaire",
        sql: `select u.encrypted_password = extensions.crypt('vestrio-dev-2026', u.encrypted_password) as mot_de_passe,
                   u.encrypted_password = extensions.crypt('autre', u.encrypted_password) as autre,
                   u.email_confirmed_at is not null as confirme, p.nom,
                   (select jsonb_agg(jsonb_build_array(e.slug, m.role, m.droits) order by e.slug)
                      from public.membres m join public.entreprises e on e.id = m.entreprise_id
                     where m.user_id = u.id) as firmes
              from auth.users u join public.profils p on p.id = u.id where u.email = '${email}'`,
      },
    ]);
    assert.deepEqual(compte.lignes, [{ mot_de_passe: true, autre: false, confirme: true, nom, firmes }], email);
  }
});

test("the seed gives each firm a handful of rows in every table", async () => {
  const tables = [
    "journal",
    "posts",
    "contacts",
    "evenements",
    "taches",
    "chat_salons",
    "chat_messages",
    "pages",
    "documents",
    "produits",
    "ventes",
    "depenses",
    "banque_mouvements",
    "connexions",
    "codes_entreprise",
    "notifications",
  ];
  const [r] = await scenario([
    {
      qui: "proprietaire",
      sql: tables.map((t) => `select '${t}' as t, count(distinct entreprise_id)::int as firmes from public.${t}`).join(" union all "),
    },
  ]);
  for (const ligne of r.lignes) assert.equal(ligne.firmes, 2, ligne.t);
});
