// The statistics functions over the networks' readings and the shop's sales: their figures against
// direct computations over the same rows, the French calendar days, and who may call them.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, litteral, ATELIER, PELVARIN } from "./base-essai.mjs";

const lignes = (etape) => {
  assert.ok(!etape.erreur, etape.erreur);
  return etape.lignes;
};

const vente = (id, date, brut, details, { source = "shopify", e = PELVARIN } = {}) => ({
  qui: "proprietaire",
  sql: `insert into public.ventes (id, entreprise_id, source, date, brut, details)
        values (${litteral(id)}, '${e}', '${source}', '${date}', ${brut}, ${litteral(JSON.stringify(details))}) returning 1`,
});

// March 2025 in Paris is UTC+1: 23:30 UTC is already the next calendar day.
const VENTES = [
  vente("t:a", "2025-03-02T23:30:00Z", 40, { client: "Alice", produits: [{ titre: "Bol", qte: 2, prix: 20 }] }),
  vente("t:b", "2025-03-09T23:30:00Z", 55, {
    client: "alice ",
    remise: 5,
    produits: [
      { titre: "Bol", qte: 1, prix: 20 },
      { titre: "Tasse", qte: 2, prix: 15 },
    ],
  }),
  vente("t:c", "2025-03-16T22:59:00Z", 30, { client: "Bruno", rembourse: 30, produits: [{ titre: "Tasse", qte: 2, prix: 15 }] }),
  vente("t:d", "2025-03-16T23:00:00Z", 99, { client: "Chloé", produits: [{ titre: "Bol", qte: 5, prix: 20 }] }),
  vente("t:e", "2025-03-12T10:00:00Z", 20, { rembourse: 5, produits: [{ titre: "Bol", qte: 1, prix: 20 }] }),
  vente("t:f", "2025-03-12T10:00:00Z", 500, {}, { source: "caisse" }),
  vente("t:g", "2025-03-12T10:00:00Z", 77, { client: "Alice" }, { e: ATELIER }),
];

const periode = (debut, fin) => `e => '${PELVARIN}', debut => '${debut}', fin => '${fin}'`;
const SEMAINE = periode("2025-03-10", "2025-03-16");
const SEMAINE_AVANT = periode("2025-03-03", "2025-03-09");
const appel = (qui, f) => ({ qui, sql: `select * from public.${f}` });

test("stats_ventes_resume counts the shop orders of the French days of the period", async () => {
  const resume = (r) => ({
    ca: 0,
    commandes: 0,
    articles: 0,
    panier: 0,
    remises: 0,
    nouveaux_clients: 0,
    clients_fideles: 0,
    rembourse: 0,
    ...r,
  });
  const cas = [
    [
      "the period: refunds deducted, a returning customer told apart whatever the case of the name",
      SEMAINE,
      resume({ ca: 70, commandes: 3, articles: 6, panier: 23.33, remises: 5, nouveaux_clients: 1, clients_fideles: 1, rembourse: 35 }),
    ],
    [
      "the previous period: its first day starts at midnight in Paris",
      SEMAINE_AVANT,
      resume({ ca: 40, commandes: 1, articles: 2, panier: 40, nouveaux_clients: 1 }),
    ],
    ["a period with no sale", periode("2025-01-01", "2025-01-31"), resume({})],
    [
      "a day after the period: midnight in Paris belongs to the next day",
      periode("2025-03-17", "2025-03-17"),
      resume({ ca: 99, commandes: 1, articles: 5, panier: 99, nouveaux_clients: 1 }),
    ],
  ];
  for (const [description, args, attendu] of cas) {
    const etapes = await scenario([...VENTES, appel("nora", `stats_ventes_resume(${args})`)]);
    assert.deepEqual(lignes(etapes.at(-1)), [attendu], description);
  }
});

test("stats_ventes gives the money, orders and basket of each step", async () => {
  const cas = [
    [
      "per day",
      "jour",
      [
        { periode: "2025-03-10", ca: 55, commandes: 1, panier: 55 },
        { periode: "2025-03-12", ca: 15, commandes: 1, panier: 15 },
        { periode: "2025-03-16", ca: 0, commandes: 1, panier: 0 },
      ],
    ],
    ["per week, from Monday", "semaine", [{ periode: "2025-03-10", ca: 70, commandes: 3, panier: 23.33 }]],
    ["per month", "mois", [{ periode: "2025-03-01", ca: 70, commandes: 3, panier: 23.33 }]],
  ];
  for (const [description, pas, attendu] of cas) {
    const etapes = await scenario([...VENTES, appel("camille", `stats_ventes(${SEMAINE}, pas => '${pas}')`)]);
    assert.deepEqual(lignes(etapes.at(-1)), attendu, description);
  }
  const [inconnu] = await scenario([appel("camille", `stats_ventes(${SEMAINE}, pas => 'heure')`)]);
  assert.match(inconnu.erreur ?? "", /Pas inconnu/);
});

test("the shop figures agree with a direct computation over the sales rows", async () => {
  const direct = (debut, fin) => ({
    qui: "proprietaire",
    sql: `select coalesce(sum(brut - coalesce((details ->> 'rembourse')::numeric, 0)), 0) as ca, count(*)::integer as commandes,
                 coalesce(sum(coalesce((details ->> 'rembourse')::numeric, 0)), 0) as rembourse
          from public.ventes
          where entreprise_id = '${PELVARIN}' and source = 'shopify'
            and (date at time zone 'Europe/Paris')::date between '${debut}' and '${fin}'`,
  });
  const parJour = (debut, fin) => ({
    qui: "proprietaire",
    sql: `select to_char((date at time zone 'Europe/Paris')::date, 'YYYY-MM-DD') as periode,
                 sum(brut - coalesce((details ->> 'rembourse')::numeric, 0)) as ca, count(*)::integer as commandes
          from public.ventes
          where entreprise_id = '${PELVARIN}' and source = 'shopify'
            and (date at time zone 'Europe/Paris')::date between '${debut}' and '${fin}'
          group by 1 order by 1`,
  });
  // the seeded shop orders of December 2026 and the fixture's weeks
  for (const [debut, fin] of [
    ["2026-12-01", "2026-12-31"],
    ["2025-03-03", "2025-03-09"],
    ["2025-03-10", "2025-03-17"],
    ["2025-02-01", "2025-02-28"],
  ]) {
    const etapes = await scenario([
      ...VENTES,
      direct(debut, fin),
      parJour(debut, fin),
      appel("camille", `stats_ventes_resume(${periode(debut, fin)})`),
      appel("camille", `stats_ventes(${periode(debut, fin)}, pas => 'jour')`),
      appel("camille", `stats_ventes_produits(${periode(debut, fin)})`),
    ]);
    const [attendu, jours, resume, serie, produits] = etapes.slice(VENTES.length).map(lignes);
    const { ca, commandes, rembourse } = resume[0];
    assert.deepEqual({ ca, commandes, rembourse }, attendu[0], `${debut} – ${fin}: summary`);
    assert.deepEqual(
      serie.map(({ periode: p, ca: c, commandes: n }) => ({ periode: p, ca: c, commandes: n })),
      jours,
      `${debut} – ${fin}: per day`,
    );
    const somme = produits.reduce((t, p) => t + p.ca, 0);
    assert.ok(Math.abs(somme - attendu[0].ca) < 0.005, `${debut} – ${fin}: the products add up to the turnover (${somme})`);
  }
});

test("stats_ventes_produits shares each order over its products, discounts spread, the rest as fees", async () => {
  const etapes = await scenario([...VENTES, appel("nora", `stats_ventes_produits(${SEMAINE})`)]);
  assert.deepEqual(lignes(etapes.at(-1)), [
    { titre: "Tasse", quantite: 4, ca: 57 },
    { titre: "Bol", quantite: 2, ca: 38 },
    { titre: null, quantite: null, ca: -25 },
  ]);
  const sansPrix = await scenario([
    vente("t:j", "2025-01-10T10:00:00Z", 50, {
      produits: [
        { titre: "Bol", qte: 1 },
        { titre: "Tasse", qte: 3 },
      ],
    }),
    appel("nora", `stats_ventes_produits(${periode("2025-01-10", "2025-01-10")})`),
  ]);
  assert.deepEqual(
    lignes(sansPrix.at(-1)),
    [
      { titre: "Tasse", quantite: 3, ca: 37.5 },
      { titre: "Bol", quantite: 1, ca: 12.5 },
      { titre: null, quantite: null, ca: 0 },
    ],
    "an order without prices is shared by quantity",
  );
  const [vide] = await scenario([appel("nora", `stats_ventes_produits(${periode("2025-01-01", "2025-01-31")})`)]);
  assert.deepEqual(lignes(vide), []);
});

test("stats_ventes_clients ranks the customers of the period and tells the new ones", async () => {
  const etapes = await scenario([...VENTES, appel("nora", `stats_ventes_clients(${SEMAINE})`)]);
  assert.deepEqual(lignes(etapes.at(-1)), [
    { client_id: "alice", nom: "alice", nouveau: false, commandes: 1, premier_achat: "2025-03-03", ca: 55 },
    { client_id: "bruno", nom: "Bruno", nouveau: true, commandes: 1, premier_achat: "2025-03-16", ca: 0 },
  ]);
  const contact = "c5000000-0000-4000-8000-000000000001";
  const lies = await scenario([
    {
      qui: "proprietaire",
      sql: `insert into public.contacts (id, entreprise_id, nom) values ('${contact}', '${PELVARIN}', 'Denise Martin') returning 1`,
    },
    vente("t:h", "2025-03-11T09:00:00Z", 80, { client_id: contact, client: "D. Martin" }),
    vente("t:i", "2025-03-12T09:00:00Z", 10, { client: "Zoé" }),
    appel("nora", `stats_ventes_clients(${SEMAINE}, lim => 1)`),
  ]);
  assert.deepEqual(
    lignes(lies.at(-1)),
    [{ client_id: contact, nom: "Denise Martin", nouveau: true, commandes: 1, premier_achat: "2025-03-11", ca: 80 }],
    "a customer linked to a contact takes the contact name; the limit holds",
  );
});

const releve = (reseau, date, mesures) => {
  const valeurs = ["abonnes", "portee", "vues", "likes", "commentaires", "partages", "enregistrements"].map((m) => mesures[m] ?? "null");
  return {
    qui: "proprietaire",
    sql: `insert into public.stats (entreprise_id, reseau, date, abonnes, portee, vues, likes, commentaires, partages, enregistrements)
        values ('${PELVARIN}', '${reseau}', '${date}', ${valeurs.join(", ")}) returning 1`,
  };
};

const RELEVES = [
  releve("instagram", "2025-03-10", { abonnes: 100, portee: 50, vues: 200, likes: 10, commentaires: 2 }),
  releve("instagram", "2025-03-12", { abonnes: 110, likes: 5, enregistrements: 1 }),
  releve("instagram", "2025-03-14", { portee: 30 }),
  releve("instagram", "2025-03-17", { abonnes: 120, vues: 999 }),
  releve("facebook", "2025-03-11", { abonnes: 40, portee: 10 }),
];

test("stats_reseaux aggregates the readings per network and step", async () => {
  const ligne = (reseau, p, r) => ({
    reseau,
    periode: p,
    abonnes: null,
    releves: 1,
    portee_n: 0,
    portee_somme: 0,
    vues_n: 0,
    vues: 0,
    interactions: 0,
    ...r,
  });
  const cas = [
    [
      "per week: the last known followers, the reach and views with how many readings had them",
      "semaine",
      [
        ligne("facebook", "2025-03-10", { abonnes: 40, portee_n: 1, portee_somme: 10 }),
        ligne("instagram", "2025-03-10", {
          abonnes: 110,
          releves: 3,
          portee_n: 2,
          portee_somme: 80,
          vues_n: 1,
          vues: 200,
          interactions: 18,
        }),
      ],
    ],
    [
      "per day",
      "jour",
      [
        ligne("facebook", "2025-03-11", { abonnes: 40, portee_n: 1, portee_somme: 10 }),
        ligne("instagram", "2025-03-10", { abonnes: 100, portee_n: 1, portee_somme: 50, vues_n: 1, vues: 200, interactions: 12 }),
        ligne("instagram", "2025-03-12", { abonnes: 110, interactions: 6 }),
        ligne("instagram", "2025-03-14", { portee_n: 1, portee_somme: 30 }),
      ],
    ],
  ];
  for (const [description, pas, attendu] of cas) {
    const etapes = await scenario([...RELEVES, appel("nora", `stats_reseaux(${SEMAINE}, pas => '${pas}')`)]);
    assert.deepEqual(lignes(etapes.at(-1)), attendu, description);
  }
});

test("the statistics functions answer members with the stats module only", async () => {
  const appels = [
    `stats_reseaux(${SEMAINE}, pas => 'jour')`,
    `stats_ventes(${SEMAINE}, pas => 'jour')`,
    `stats_ventes_resume(${SEMAINE})`,
    `stats_ventes_produits(${SEMAINE})`,
    `stats_ventes_clients(${SEMAINE})`,
  ];
  const refus = [
    ["anonymous", "anon", /permission denied/],
    ["signed in, member of no firm", "hugo", /ne fais pas partie/],
    ["a member without the stats module", "lucas", /pas accès à ce module/],
    ["the admin of another firm", "ines", /ne fais pas partie/],
  ];
  for (const f of appels) {
    for (const [description, qui, message] of refus) {
      const [r] = await scenario([appel(qui, f)]);
      assert.match(r.erreur ?? "", message, `${f}, ${description}`);
    }
    for (const qui of ["nora", "camille"]) {
      const [r] = await scenario([appel(qui, f)]);
      assert.ok(!r.erreur, `${f}, ${qui}: ${r.erreur}`);
    }
  }
});

test("readings are typed by members with the stats module; publications, audience and app figures are the service’s", async () => {
  const typer = (qui, date = "2025-03-10") => ({
    qui,
    sql:
      `insert into public.stats (entreprise_id, reseau, date, abonnes) values ('${PELVARIN}', 'instagram', ` +
      `'${date}', 12) returning abonnes`,
  });
  const [membre] = await scenario([typer("nora")]);
  assert.deepEqual(lignes(membre), [{ abonnes: 12 }], "a member with the module");
  for (const qui of ["lucas", "ines", "hugo"]) {
    const [r] = await scenario([typer(qui)]);
    assert.match(r.erreur ?? "", /row-level security|permission denied/, qui);
  }
  const [, double] = await scenario([typer("nora"), typer("nora")]);
  assert.equal(double.code, "23505", "one reading per network and day");
  const [, lu] = await scenario([
    typer("camille"),
    { qui: "ines", sql: `select id from public.stats where entreprise_id = '${PELVARIN}'` },
  ]);
  assert.deepEqual(lignes(lu), [], "another firm reads nothing");
  const serveur = [
    `insert into public.publications (entreprise_id, reseau, date, legende) values ('${PELVARIN}', 'instagram', now(), 'x') returning 1`,
    `insert into public.audience (entreprise_id, reseau, donnees) values ('${PELVARIN}', 'instagram', '{}') returning 1`,
    `insert into public.stats_app (entreprise_id, jour, donnees) values ('${PELVARIN}', '2025-03-10', '{}') returning 1`,
  ];
  for (const sql of serveur) {
    const [r] = await scenario([{ qui: "camille", sql }]);
    assert.match(r.erreur ?? "", /permission denied/, sql);
  }
});
