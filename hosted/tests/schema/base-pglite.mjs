// The schema tests' embedded PGlite database, the local service's default one. It is made once from
// the SQL files, applied in order as psql applies them to the PostgreSQL cluster, and kept as an
// archive of its data folder; each test file starts its own database from that archive.
// usage: node base-pglite.mjs ARCHIVE FICHIER.sql…
import { readFile, writeFile } from "node:fs/promises";
import { PGlite } from "@electric-sql/pglite";
import { pgcrypto } from "@electric-sql/pglite/contrib/pgcrypto";
import { pg_trgm } from "@electric-sql/pglite/contrib/pg_trgm";

const OPTIONS = { extensions: { pgcrypto, pg_trgm } };

export async function ouvrirPglite(archive) {
  return PGlite.create({ ...OPTIONS, loadDataDir: new Blob([await readFile(archive)]) });
}

async function preparer(archive, fichiers) {
  const db = await PGlite.create(OPTIONS);
  try {
    for (const fichier of fichiers) {
      try {
        await db.exec(await readFile(fichier, "utf8"));
      } catch (e) {
        throw new Error(`${fichier} : ${e.message}`);
      }
    }
    await writeFile(archive, Buffer.from(await (await db.dumpDataDir("none")).arrayBuffer()));
  } finally {
    await db.close();
  }
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [archive, ...fichiers] = process.argv.slice(2);
  await preparer(archive, fichiers).catch((e) => {
    console.error(e.message);
    process.exit(1);
  });
}
