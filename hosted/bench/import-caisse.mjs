// Figures of a long register history written in one transaction, on PostgreSQL 15 and on PGlite:
// N tickets in one insert statement (an import), N tickets through caisse_encaisser, and for
// comparison N sales of another source in one statement (no chain). Each run is rolled back, so
// every size starts from the same database; after one small warm-up round, each figure is the
// median of three runs. Prints times, checks nothing.
// usage: node import-caisse.mjs POSTGRES_URL PGLITE_ARCHIVE NOMBRE…
import pg from "pg";
import { ouvrirPglite } from "../tests/schema/base-pglite.mjs";

const PELVARIN = "e1000000-0000-4000-8000-000000000001";
const CAMILLE = "a1000000-0000-4000-8000-000000000001";

const insertion = (source) =>
  `insert into public.ventes (entreprise_id, source, date, libelle, brut, tva, frais, net, details)
  select '${PELVARIN}', '${source}', timestamptz '2026-01-01T08:00:00Z' + i * interval '5 minutes', '', 12.5, 2.08, 0, 12.5,
         jsonb_build_object('mode', case when i % 2 = 0 then 'especes' else 'carte' end,
                            'lignes', jsonb_build_array(jsonb_build_object('nom', 'Article ' || i, 'qte', 1, ` +
  `'prix', 12.5, 'tva', 20, 'total', 12.5)))
  from generate_series(1, $1::integer) i`;

const encaissements =
  `select set_config('request.jwt.claims', '{"sub": "${CAMILLE}", "role": "authenticated"}', true);
  do $$
  begin
    for i in 1..current_setting('mesure.nombre')::integer loop
      perform public.caisse_encaisser(e => '${PELVARIN}',
        lignes => jsonb_build_array(jsonb_build_object('produit_id', null, 'variante_id', null, 'nom', ` +
  `'Article ' || i, 'qte', 1, 'prix', 4.5, 'tva', 20)),
        remise => '{"type": "pourcent", "valeur": 0}', mode => 'carte', client => null, donne => null,
        caisse => 'ordinateur', reference => '', mode_detail => '');
    end loop;
  end
  $$`;

const MESURES = [
  ["tickets en une instruction", (q, n) => q(insertion("caisse"), [n])],
  [
    "tickets par caisse_encaisser",
    async (q, n) => {
      await q(`select set_config('mesure.nombre', $1, true)`, [String(n)]);
      await q(encaissements);
    },
  ],
  ["ventes sans chaîne (référence)", (q, n) => q(insertion("boutique"), [n])],
];

const TOURS = 3;

async function chronometrer(q, action, n) {
  await q("begin");
  const debut = performance.now();
  try {
    await action(q, n);
    return performance.now() - debut;
  } finally {
    await q("rollback");
  }
}

async function mesurer(nom, q, nombres) {
  console.log(`${nom} :`);
  for (const [, action] of MESURES) await chronometrer(q, action, 100);
  for (const n of nombres) {
    const figures = [];
    for (const [libelle, action] of MESURES) {
      const temps = [];
      for (let i = 0; i < TOURS; i++) temps.push(await chronometrer(q, action, n));
      temps.sort((a, b) => a - b);
      figures.push(`${libelle} ${Math.round(temps[Math.floor(TOURS / 2)])} ms`);
    }
    console.log(`  ${String(n).padStart(6)} : ${figures.join(", ")}`);
  }
}

const [adresse, archive, ...nombres] = process.argv.slice(2);
const tailles = nombres.map(Number);

const client = new pg.Client({ connectionString: adresse });
await client.connect();
try {
  await mesurer("PostgreSQL 15", (sql, valeurs) => client.query(sql, valeurs), tailles);
} finally {
  await client.end();
}

const db = await ouvrirPglite(archive);
try {
  await mesurer("PGlite", (sql, valeurs) => (valeurs ? db.query(sql, valeurs) : db.exec(sql)), tailles);
} finally {
  await db.close();
}
