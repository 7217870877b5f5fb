// What the service's benchmarks share: a throwaway database on the PostgreSQL 15 cluster their
// script started (VESTRIO_BENCH_POSTGRES), and the run of a benchmark to its exit code.
import { randomUUID } from "node:crypto";
import pg from "pg";

/** Runs `mesure` on a new database of the cluster, dropped afterwards; says so when there is no cluster. */
export async function surBasePostgres(mesure: (url: string) => Promise<void>): Promise<void> {
  const admin = process.env.VESTRIO_BENCH_POSTGRES;
  if (!admin) {
    console.log("PostgreSQL : non mesuré (VESTRIO_BENCH_POSTGRES absent)");
    return;
  }
  const nom = `vestrio_mesure_${randomUUID().replace(/-/g, "").slice(0, 12)}`;
  const c = new pg.Client({ connectionString: admin });
  await c.connect();
  await c.query(`create database ${nom}`);
  const url = new URL(admin);
  url.pathname = `/${nom}`;
  try {
    await mesure(url.toString());
  } finally {
    await c.query(`drop database if exists ${nom} with (force)`);
    await c.end();
  }
}

export function lancer(principal: () => Promise<void>): void {
  principal().then(
    () => process.exit(0),
    (e) => {
      console.error(e);
      process.exit(1);
    },
  );
}
