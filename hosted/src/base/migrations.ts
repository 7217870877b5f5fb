// Applies, once per database and in file-name order, the platform files of the local service, the
// application's migrations and, when asked, its seed files. Each file runs in its own transaction;
// the names of the files applied are kept in vestrio_local.fichiers_appliques.
import { readdir, readFile } from "node:fs/promises";
import { join } from "node:path";
import type { Base } from "./adaptateur.ts";

export const DOSSIER_SOCLE = new URL("../../socle/", import.meta.url).pathname;
const FICHIERS_SOCLE = ["plateforme.sql", "realtime.sql", "changement_adresse.sql"];

export class ErreurMigration extends Error {
  constructor(
    readonly fichier: string,
    cause: unknown,
  ) {
    super(`${fichier} : ${cause instanceof Error ? cause.message : String(cause)}`);
  }
}

async function fichiersSql(dossier: string): Promise<string[]> {
  try {
    const noms = await readdir(dossier);
    return noms.filter((n) => n.endsWith(".sql")).sort();
  } catch (e) {
    if ((e as NodeJS.ErrnoException).code === "ENOENT") return [];
    throw e;
  }
}

async function appliquer(base: Base, cle: string, chemin: string): Promise<boolean> {
  const deja = await base.requete("select 1 from vestrio_local.fichiers_appliques where nom = $1", [cle]);
  if (deja.rows.length > 0) return false;
  const sql = await readFile(chemin, "utf8");
  try {
    await base.transaction(async (q) => {
      await q.executer(sql);
      await q.requete("insert into vestrio_local.fichiers_appliques (nom) values ($1)", [cle]);
    });
  } catch (e) {
    throw new ErreurMigration(cle, e);
  }
  return true;
}

async function preparerSuivi(base: Base): Promise<void> {
  await base.executer(`
    create schema if not exists vestrio_local;
    create table if not exists vestrio_local.fichiers_appliques (
      nom text primary key,
      applique_le timestamptz not null default now()
    );
  `);
}

export async function appliquerSocle(base: Base): Promise<void> {
  await preparerSuivi(base);
  for (const nom of FICHIERS_SOCLE) await appliquer(base, `socle/${nom}`, join(DOSSIER_SOCLE, nom));
}

/** Applies the files of `dossier` not applied yet, under the key prefix `genre`; returns their names. */
export async function appliquerDossier(base: Base, dossier: string, genre: "schema" | "graines"): Promise<string[]> {
  await preparerSuivi(base);
  const appliques: string[] = [];
  for (const nom of await fichiersSql(dossier)) {
    if (await appliquer(base, `${genre}/${nom}`, join(dossier, nom))) appliques.push(nom);
  }
  return appliques;
}
