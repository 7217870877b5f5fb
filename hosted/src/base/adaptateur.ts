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

export interface Base extends Requeteur {
  genre: "pglite" | "postgres";
  /** `ouverture`: statements without parameters run first, sent with the opening when the database allows. */
  transaction<T>(corps: (q: Requeteur) => Promise<T>, ouverture?: string): Promise<T>;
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

function requeteurPg(client: pg.PoolClient | pg.Pool): Requeteur {
  return {
    async requete<T>(sql: string, params: unknown[] = []) {
      const r = await client.query(sql, params);
      const dernier = Array.isArray(r) ? r[r.length - 1] : r;
      return { rows: dernier.rows as T[], nombre: dernier.rowCount ?? 0 };
    },
    async executer(sql: string) {
      await client.query(sql);
    },
  };
}

async function ouvrirPostgres(url: string): Promise<Base> {
  const pool = new pg.Pool({ connectionString: url, max: 8, options: `-c search_path=${CHEMIN_RECHERCHE.replace(/ /g, "")}` });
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
      try {
        await client.query(ouverture ? `begin; ${ouverture}` : "begin");
        const resultat = await corps(requeteurPg(client));
        await client.query("commit");
        return resultat;
      } catch (e) {
        await client.query("rollback").catch(() => {});
        throw e;
      } finally {
        client.release();
      }
    },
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
