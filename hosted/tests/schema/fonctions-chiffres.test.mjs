// Unread chat messages and the dashboard's money figures, under each money setting and each right.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, litteral, PELVARIN } from "./base-essai.mjs";

const PERIODE = `e => '${PELVARIN}', de => '2026-12-14T00:00:00Z', a => '2026-12-16T00:00:00Z'`;
const regler = (argent) => ({
  qui: "proprietaire",
  sql: `update public.entreprises set argent = ${litteral(JSON.stringify(argent))} where id = '${PELVARIN}' returning 1`,
});
const appel = (qui, f) => ({ qui, sql: `select public.${f} as resultat` });
const valeur = (etape) => {
  assert.ok(!etape.erreur, etape.erreur);
  return etape.lignes[0].resultat;
};

// Pelvarin's sales in the period: register 15 € (net 15), shop 35 € (net 33.70) paid out, shop
// 50 € (net 48.25) not paid out yet.
test("accueil_ca counts the sales as the firm money setting says", async () => {
  const cas = [
    ["what customers paid, paid out only", { montant: "brut", en_attente: false, exclues: [] }, 50, 2],
    ["what customers paid, money still to come included", { montant: "brut", en_attente: true, exclues: [] }, 100, 3],
    ["what reaches the account, paid out only", { montant: "net", en_attente: false, exclues: [] }, 48.7, 2],
    ["what reaches the account, money to come included", { montant: "net", en_attente: true, exclues: [] }, 96.95, 3],
    ["a source left out", { montant: "brut", en_attente: true, exclues: ["shopify"] }, 15, 1],
    ["a setting that is not a list of sources", { montant: "brut", en_attente: true, exclues: "shopify" }, 100, 3],
  ];
  for (const [description, argent, ventes, nb] of cas) {
    const [, r] = await scenario([regler(argent), appel("nora", `accueil_ca(${PERIODE})`)]);
    assert.deepEqual(valeur(r), { ventes, factures: 0, nb_ventes: nb, nb_factures: 0 }, description);
  }
  const [, , factures] = await scenario([
    regler({ montant: "brut", en_attente: false, exclues: [] }),
    {
      qui: "proprietaire",
      sql:
        `insert into public.ventes (entreprise_id, source, date, brut, net) values ('${PELVARIN}', 'facture', ` +
        `'2026-12-15T12:00:00Z', 240, 240) returning 1`,
    },
    appel("nora", `accueil_ca(${PERIODE})`),
  ]);
  assert.deepEqual(valeur(factures), { ventes: 50, factures: 240, nb_ventes: 2, nb_factures: 1 }, "paid invoices count apart from sales");
  const [borne] = await scenario([
    appel("camille", `accueil_ca(e => '${PELVARIN}', de => '2026-12-14T10:15:00Z', a => '2026-12-14T18:40:00Z')`),
  ]);
  assert.deepEqual(valeur(borne), { ventes: 15, factures: 0, nb_ventes: 1, nb_factures: 0 }, "the start is included, the end excluded");
});

// Two invoices paid in the period (one noted on its payment day, one without it, on its issue day),
// one paid before it, one sent and not paid, a paid quote: only the first two count, on their day.
const FACTURES = {
  qui: "proprietaire",
  sql: `insert into public.factures (entreprise_id, type, numero, statut, date_emission, payee_le, total_ttc) values
    ('${PELVARIN}', 'facture', 'F-ESSAI-1', 'payee', '2026-12-01', '2026-12-15', 45.5),
    ('${PELVARIN}', 'facture', 'F-ESSAI-2', 'payee', '2026-12-15', null, 24.3),
    ('${PELVARIN}', 'facture', 'F-ESSAI-3', 'payee', '2026-12-10', '2026-12-13', 99),
    ('${PELVARIN}', 'facture', 'F-ESSAI-4', 'envoyee', '2026-12-14', null, 77),
    ('${PELVARIN}', 'devis', 'D-ESSAI-1', 'accepte', '2026-12-14', null, 55) returning 1`,
};

test("paid invoices count in the money figures on their payment day, under the source « Factures »", async () => {
  const cas = [
    [
      "what customers paid",
      { montant: "brut", en_attente: false, exclues: [] },
      { ventes: 50, factures: 69.8, nb_ventes: 2, nb_factures: 2 },
    ],
    [
      "what reaches the account",
      { montant: "net", en_attente: false, exclues: [] },
      { ventes: 48.7, factures: 69.8, nb_ventes: 2, nb_factures: 2 },
    ],
    [
      "invoices left out",
      { montant: "brut", en_attente: false, exclues: ["facture"] },
      { ventes: 50, factures: 0, nb_ventes: 2, nb_factures: 0 },
    ],
  ];
  for (const [description, argent, attendu] of cas) {
    const [, , r] = await scenario([FACTURES, regler(argent), appel("nora", `accueil_ca(${PERIODE})`)]);
    assert.deepEqual(valeur(r), attendu, description);
  }
  const [, , jours, sources] = await scenario([
    FACTURES,
    regler({ montant: "brut", en_attente: true, exclues: [] }),
    appel("camille", `accueil_ca_par_jour(${PERIODE})`),
    appel("camille", `argent_tableau(${PERIODE})`),
  ]);
  assert.deepEqual(valeur(jours), [
    { jour: "2026-12-14", ca: 50, nb: 2 },
    { jour: "2026-12-15", ca: 119.8, nb: 3 },
  ]);
  assert.deepEqual(
    valeur(sources).sources.find((s) => s.source === "facture"),
    { source: "facture", nom: "Factures", verse: 69.8, a_recevoir: 0 },
  );
  const [, veille, jour] = await scenario([
    FACTURES,
    appel("camille", `accueil_ca(e => '${PELVARIN}', de => '2026-12-14T00:00:00Z', a => '2026-12-14T23:00:00Z')`),
    appel("camille", `accueil_ca(e => '${PELVARIN}', de => '2026-12-14T23:00:00Z', a => '2026-12-15T23:00:00Z')`),
  ]);
  assert.deepEqual(
    [valeur(veille).factures, valeur(jour).factures],
    [0, 69.8],
    "an invoice paid on 15 December counts from 00:00 Paris time",
  );
});

test("accueil_ca_par_jour gives the money and count of each French calendar day", async () => {
  const [, r] = await scenario([
    regler({ montant: "brut", en_attente: true, exclues: [] }),
    appel("camille", `accueil_ca_par_jour(${PERIODE})`),
  ]);
  assert.deepEqual(valeur(r), [
    { jour: "2026-12-14", ca: 50, nb: 2 },
    { jour: "2026-12-15", ca: 50, nb: 1 },
  ]);
  const [, minuit] = await scenario([
    {
      qui: "proprietaire",
      sql:
        `insert into public.ventes (entreprise_id, source, date, brut, net) values ('${PELVARIN}', 'caisse', ` +
        `'2026-12-14T23:30:00Z', 10, 10) returning 1`,
    },
    appel("camille", `accueil_ca_par_jour(e => '${PELVARIN}', de => '2026-12-14T23:00:00Z', a => '2026-12-15T01:00:00Z')`),
  ]);
  assert.deepEqual(valeur(minuit), [{ jour: "2026-12-15", ca: 10, nb: 1 }], "23:30 UTC is already the next day in Paris");
  const [vide] = await scenario([
    appel("camille", `accueil_ca_par_jour(e => '${PELVARIN}', de => '2020-01-01T00:00:00Z', a => '2020-02-01T00:00:00Z')`),
  ]);
  assert.deepEqual(valeur(vide), []);
});

test("argent_tableau lists every source with money paid out and to come, excluded ones too", async () => {
  const cas = [
    [
      "gross amounts",
      { montant: "brut", en_attente: false, exclues: ["caisse"] },
      [
        { source: "caisse", nom: "Caisse", verse: 15, a_recevoir: 0 },
        { source: "shopify", nom: "Boutique Shopify", verse: 35, a_recevoir: 50 },
      ],
    ],
    [
      "net amounts",
      { montant: "net", en_attente: false, exclues: [] },
      [
        { source: "caisse", nom: "Caisse", verse: 15, a_recevoir: 0 },
        { source: "shopify", nom: "Boutique Shopify", verse: 33.7, a_recevoir: 48.25 },
      ],
    ],
  ];
  for (const [description, argent, sources] of cas) {
    const [, r] = await scenario([regler(argent), appel("camille", `argent_tableau(${PERIODE})`)]);
    assert.deepEqual(valeur(r), { sources }, description);
  }
});

test("the money figures are refused without the finance right or outside the firm", async () => {
  const cas = [
    ["a member without the finance right", "lucas", /pas accès à ce module/],
    ["a member of another firm", "ines", /ne fais pas partie/],
  ];
  for (const f of ["accueil_ca", "accueil_ca_par_jour", "argent_tableau"]) {
    for (const [description, qui, message] of cas) {
      const [r] = await scenario([appel(qui, `${f}(${PERIODE})`)]);
      assert.match(r.erreur ?? "", message, `${f}, ${description}`);
    }
    const [anonyme] = await scenario([appel("anon", `${f}(${PERIODE})`)]);
    assert.equal(anonyme.code, "42501", `${f}, anonymous`);
  }
});

test("argent_regler writes the money setting for admins only, keeping only well-formed fields", async () => {
  const cas = [
    [
      "a full setting",
      { montant: "brut", en_attente: true, exclues: ["shopify"] },
      { montant: "brut", en_attente: true, exclues: ["shopify"] },
    ],
    [
      "unknown values fall back to the plain ones",
      { montant: "autre", en_attente: "oui", exclues: [1, "caisse"], pirate: true },
      { montant: "net", en_attente: false, exclues: ["caisse"] },
    ],
    ["missing fields", {}, { montant: "net", en_attente: false, exclues: [] }],
  ];
  for (const [description, reglages, argent] of cas) {
    const [r, lu] = await scenario([
      appel("camille", `argent_regler(e => '${PELVARIN}', reglages => ${litteral(JSON.stringify(reglages))})`),
      { qui: "nora", sql: `select argent from public.entreprises where id = '${PELVARIN}'` },
    ]);
    assert.ok(!r.erreur, r.erreur);
    assert.deepEqual(lu.lignes, [{ argent }], description);
  }
  const refus = [
    ["a member who is not admin", "nora", `argent_regler(e => '${PELVARIN}', reglages => '{"montant": "brut"}')`, /Seul un admin/],
    ["an admin of another firm", "ines", `argent_regler(e => '${PELVARIN}', reglages => '{"montant": "brut"}')`, /Seul un admin/],
    ["settings that are not an object", "camille", `argent_regler(e => '${PELVARIN}', reglages => '[]')`, /Réglages invalides/],
  ];
  for (const [description, qui, f, message] of refus) {
    const [r] = await scenario([appel(qui, f)]);
    assert.match(r.erreur ?? "", message, description);
  }
});

test("chat_non_lus counts the messages of others after the caller read mark", async () => {
  const nouveau = {
    qui: "camille",
    sql:
      `insert into public.chat_messages (entreprise_id, salon_id, texte) values ('${PELVARIN}', ` +
      `'5a100000-0000-4000-8000-000000000001', 'Nouveau') returning 1`,
  };
  const cas = [
    ["everything read", [], "lucas", 0],
    ["a room never opened counts every message of others", [], "nora", 2],
    ["own messages never count", [], "camille", 1],
    ["a message after the read mark", [nouveau], "lucas", 1],
    [
      "read again after it",
      [nouveau, { qui: "lucas", sql: `update public.chat_lus set lu_le = now() + interval '1 second' returning 1` }],
      "lucas",
      0,
    ],
    [
      "a member without the chat right",
      [
        {
          qui: "proprietaire",
          sql: `update public.membres set droits = '{taches}' where user_id = 'a1000000-0000-4000-8000-000000000003' returning 1`,
        },
      ],
      "nora",
      0,
    ],
  ];
  for (const [description, avant, qui, n] of cas) {
    const etapes = await scenario([...avant, appel(qui, `chat_non_lus(e => '${PELVARIN}')`)]);
    assert.equal(valeur(etapes.at(-1)), n, description);
  }
  const [dehors] = await scenario([appel("ines", `chat_non_lus(e => '${PELVARIN}')`)]);
  assert.match(dehors.erreur ?? "", /ne fais pas partie/);
});
