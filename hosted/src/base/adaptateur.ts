// One interface over the two databases the service can run on: the embedded PGlite (data in a
// folder, nothing to install) and a PostgreSQL server given by URL.
import { PGlite } from "@electric-sql/pglite";
import { pgcrypto } from "@electric-sql/pglite/contrib/pgcrypto";
import { pg_trgm } from "@electric-sql/pglite/contrib/pg_trgm";
import pg from "pg";

export interface Resultat<T> {
  rows: T[];
  /** Rows touched by the last statement. */
  nombre: number;
}

export interface Requeteur {
  requete<T = Record<string, unknown>>(sql: string, params?: unknown[]): Promise<Resultat<T>>;
  /** Several statements, no parameters. */
  executer(sql: string): Promise<void>;
}

/** One statement with its parameters. */
export interface Instruction {
  sql: string;
  params?: unknown[];
}

export interface Base extends Requeteur {
  genre: "pglite" | "postgres";
  /** `ouverture`: statements without parameters run first, sent with the opening when the database allows. */
  transaction<T>(corps: (q: Requeteur) => Promise<T>, ouverture?: string): Promise<T>;
  /**
   * The statements in order in one read-only transaction, sent with its opening and its commit at
   * once when the database allows; the result of each. The first error, the opening's first, is thrown.
   */
  lire(instructions: Instruction[], ouverture?: string): Promise<Resultat<Record<string, unknown>>[]>;
  ecouter(canal: string, rappel: (charge: string) => void): Promise<() => Promise<void>>;
  /** The data folder as one archive, to start other embedded databases from it (PGlite only). */
  archiver(): Promise<Blob | null>;
  fermer(): Promise<void>;
}

const CHEMIN_RECHERCHE = `"$user", public, extensions`;

export interface OptionsBase {
  postgres?: string | null;
  donnees?: string | null;
  /** Embedded only: start from this archive of a data folder instead of an empty one. */
  modele?: Blob | null;
}

export async function ouvrirBase(options: OptionsBase): Promise<Base> {
  return options.postgres ? ouvrirPostgres(options.postgres) : ouvrirPglite(options.donnees ?? null, options.modele ?? null);
}

async function ouvrirPglite(donnees: string | null, modele: Blob | null): Promise<Base> {
  const db = await PGlite.create(donnees ?? undefined, {
    extensions: { pgcrypto, pg_trgm },
    ...(modele ? { loadDataDir: modele } : {}),
  });
  await db.exec(`set search_path to ${CHEMIN_RECHERCHE}`);
  const requeteur = (cible: Pick<PGlite, "query" | "exec">): Requeteur => ({
    async requete<T>(sql: string, params: unknown[] = []) {
      const r = await cible.query<T>(sql, params);
      return { rows: r.rows, nombre: r.affectedRows ?? r.rows.length };
    },
    async executer(sql: string) {
      await cible.exec(sql);
    },
  });
  return {
    genre: "pglite",
    ...requeteur(db),
    transaction: (corps, ouverture) =>
      db.transaction(async (tx) => {
        if (ouverture) await tx.exec(ouverture);
        return corps(requeteur(tx));
      }),
    lire: (instructions, ouverture) =>
      db.transaction(async (tx) => {
        await tx.exec(`set transaction read only${ouverture ? `; ${ouverture}` : ""}`);
        const q = requeteur(tx);
        const resultats = [];
        for (const i of instructions) resultats.push(await q.requete(i.sql, i.params));
        return resultats;
      }),
    async ecouter(canal, rappel) {
      const arreter = await db.listen(canal, rappel);
      return () => arreter();
    },
    async archiver() {
      return db.dumpDataDir("none");
    },
    fermer: () => db.close(),
  };
}

/** The result of a query, of its last statement when it held several. */
function resultatPg<T>(r: pg.QueryResult | pg.QueryResult[]): Resultat<T> {
  const dernier = Array.isArray(r) ? r[r.length - 1] : r;
  return { rows: dernier.rows as T[], nombre: dernier.rowCount ?? 0 };
}

function requeteurPg(client: pg.PoolClient | pg.Pool): Requeteur {
  return {
    async requete<T>(sql: string, params: unknown[] = []) {
      return resultatPg<T>(await client.query(sql, params));
    },
    async executer(sql: string) {
      await client.query(sql);
    },
  };
}

/** The statements are sent at once: the connection is pipelined, they do not wait for each other's answers. */
function envoyerEnsemble<T>(client: pg.PoolClient, envoyer: () => T): T {
  const flux = (client as unknown as pg.Client).connection.stream;
  flux.cork();
  try {
    return envoyer();
  } finally {
    flux.uncork();
  }
}

/** Ends the transaction, then gives the connection back to the pool; one that could not end it is closed instead. */
function terminer(client: pg.PoolClient, fin: "commit" | "rollback"): Promise<void> {
  return client.query(fin).then(
    () => client.release(),
    (e: Error) => client.release(e),
  );
}

/**
 * The opening of a transaction sent with its body's first statement. The database runs them in
 * order and a failed opening leaves the transaction aborted: no statement of the body runs without
 * what the opening sets, and the opening's error is the one thrown.
 */
async function ouvrirPuisExecuter<T>(client: pg.PoolClient, ouverture: string, corps: (q: Requeteur) => Promise<T>): Promise<T> {
  const [ouverte, lance] = envoyerEnsemble(client, () => {
    const o = client.query(ouverture);
    try {
      return [o, corps(requeteurPg(client))] as const;
    } catch (e) {
      return [o, Promise.reject(e)] as const;
    }
  });
  const [o, c] = await Promise.allSettled([ouverte, lance]);
  if (o.status === "rejected") throw o.reason;
  if (c.status === "rejected") throw c.reason;
  return c.value;
}

/**
 * A read-only transaction in one write. The database runs the statements in order; after an error the
 * transaction is aborted, the statements behind it fail without running, and the commit rolls back.
 */
async function lirePg(
  pool: pg.Pool,
  instructions: Instruction[],
  ouverture: string | undefined,
): Promise<Resultat<Record<string, unknown>>[]> {
  const client = await pool.connect();
  const envoyees = envoyerEnsemble(client, () => {
    const requetes = [`begin read only${ouverture ? `; ${ouverture}` : ""}`, ...instructions].map((i) =>
      typeof i === "string" ? client.query(i) : client.query(i.sql, i.params),
    );
    void terminer(client, "commit");
    return requetes;
  });
  const issues = await Promise.allSettled(envoyees);
  const echec = issues.find((r) => r.status === "rejected");
  if (echec) throw echec.reason;
  return issues.slice(1).map((r) => resultatPg((r as PromiseFulfilledResult<pg.QueryResult>).value));
}

async function ouvrirPostgres(url: string): Promise<Base> {
  const pool = new pg.Pool({
    connectionString: url,
    max: 8,
    pipeline: true,
    options: `-c search_path=${CHEMIN_RECHERCHE.replace(/ /g, "")}`,
  });
  pool.on("error", () => {});
  const ecoute = new pg.Client({ connectionString: url });
  ecoute.on("error", () => {});
  let ecouteOuverte = false;
  const rappels = new Map<string, Set<(charge: string) => void>>();
  ecoute.on("notification", (n) => {
    for (const rappel of rappels.get(n.channel) ?? []) rappel(n.payload ?? "");
  });
  return {
    genre: "postgres",
    ...requeteurPg(pool),
    async transaction(corps, ouverture) {
      const client = await pool.connect();
      let resultat;
      try {
        resultat = await ouvrirPuisExecuter(client, ouverture ? `begin; ${ouverture}` : "begin", corps);
        await client.query("commit");
      } catch (e) {
        await terminer(client, "rollback");
        throw e;
      }
      client.release();
      return resultat;
    },
    lire: (instructions, ouverture) => lirePg(pool, instructions, ouverture),
    async ecouter(canal, rappel) {
      if (!ecouteOuverte) {
        await ecoute.connect();
        ecouteOuverte = true;
      }
      let ensemble = rappels.get(canal);
      if (!ensemble) {
        ensemble = new Set();
        rappels.set(canal, ensemble);
        await ecoute.query(`listen "${canal.replace(/"/g, '""')}"`);
      }
      ensemble.add(rappel);
      return async () => {
        ensemble.delete(rappel);
      };
    },
    async archiver() {
      return null;
    },
    async fermer() {
      if (ecouteOuverte) await ecoute.end().catch(() => {});
      await pool.end();
    },
  };
}
