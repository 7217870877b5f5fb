// Test helpers: a local service on a free port over a fresh database (PGlite in memory, or a new
// database of the PostgreSQL server named by VESTRIO_TEST_POSTGRES), and real supabase-js clients.
import { createHash, randomUUID } from "node:crypto";
import { existsSync } from "node:fs";
import { mkdir, readdir, readFile, rename, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import pg from "pg";
import WebSocket from "ws";
import { clesJwt, reglagesDepuis, type Reglages } from "../src/config.ts";
import { demarrerService, preparerBase } from "../src/demarrage.ts";
import { DOSSIER_SOCLE } from "../src/base/migrations.ts";
import type { Base } from "../src/base/adaptateur.ts";

/** The application's own migrations, seeds and edge functions. */
export const SCHEMA_APPLICATION = new URL("../schema/", import.meta.url).pathname;
export const GRAINES_APPLICATION = new URL("../graines/", import.meta.url).pathname;
export const FONCTIONS_APPLICATION = new URL("../fonctions/", import.meta.url).pathname;
/** A small schema of the service's own tests. */
export const SCHEMA_ESSAI = new URL("./schema-essai/", import.meta.url).pathname;
export const FONCTIONS_ESSAI = new URL("./fonctions-essai/", import.meta.url).pathname;

export interface OptionsServiceDeTest {
  /** Folder of migrations to apply (default: none). */
  schema?: string | null;
  /** Folder of seed files to apply after the migrations. */
  graines?: string | null;
  /** Folder of edge functions. */
  fonctions?: string | null;
  /** Sign-up gives a user only, to be confirmed before signing in. */
  confirmationEmail?: boolean;
  /** Largest stored object in bytes. */
  tailleMaxObjet?: number;
  /** Lifetime of access tokens in seconds. */
  dureeJeton?: number;
  /** Most rows a read answers (the hosted default, 1,000, unless told). */
  maxRows?: number;
}

export interface UtilisateurDeTest {
  id: string;
  email: string;
  motDePasse: string;
}

export interface ServiceDeTest {
  url: string;
  /** The publishable key the interface uses (role anon). */
  anonKey: string;
  /** The classic anon key, as a JWT. */
  anonJwt: string;
  serviceKey: string;
  jwtSecret: string;
  reglages: Reglages;
  /** The database, as its owner (row rules do not apply). */
  base: Base;
  /** Runs SQL as the database owner and returns the rows. */
  sql<T = Record<string, unknown>>(requete: string, params?: unknown[]): Promise<T[]>;
  /** A signed-out client with the publishable key (or the given key). */
  client(cle?: string): SupabaseClient;
  /** A client with the service key: row rules do not apply. */
  clientService(): SupabaseClient;
  /** A confirmed user made through the admin interface. */
  creerUtilisateur(options?: { email?: string; motDePasse?: string; meta?: Record<string, unknown> }): Promise<UtilisateurDeTest>;
  /** A client signed in with e-mail and password. */
  clientConnecte(email: string, motDePasse: string): Promise<SupabaseClient>;
  /** A new confirmed user and its signed-in client. */
  nouvelUtilisateur(meta?: Record<string, unknown>): Promise<{ utilisateur: UtilisateurDeTest; client: SupabaseClient }>;
  stop(): Promise<void>;
}

export function creerClient(url: string, cle: string): SupabaseClient {
  return createClient(url, cle, {
    auth: { autoRefreshToken: false, persistSession: false, detectSessionInUrl: false },
    realtime: { transport: WebSocket as never },
  });
}

async function baseTemporaire(): Promise<{ url: string; supprimer(): Promise<void> } | null> {
  const admin = process.env.VESTRIO_TEST_POSTGRES;
  if (!admin) return null;
  const nom = `vestrio_essai_${randomUUID().replace(/-/g, "").slice(0, 16)}`;
  const client = new pg.Client({ connectionString: admin });
  await client.connect();
  await client.query(`create database ${nom}`);
  await client.end();
  const url = new URL(admin);
  url.pathname = `/${nom}`;
  return {
    url: url.toString(),
    async supprimer() {
      const c = new pg.Client({ connectionString: admin });
      await c.connect();
      await c.query(`drop database if exists ${nom} with (force)`);
      await c.end();
    },
  };
}

async function empreinteDossiers(dossiers: (string | null)[]): Promise<string> {
  const h = createHash("sha256");
  h.update(await readFile(new URL("../node_modules/@electric-sql/pglite/package.json", import.meta.url)));
  for (const dossier of dossiers) {
    h.update(`\0${dossier ?? ""}\0`);
    if (!dossier || !existsSync(dossier)) continue;
    for (const nom of (await readdir(dossier)).filter((n) => n.endsWith(".sql")).sort()) {
      h.update(nom).update(await readFile(join(dossier, nom)));
    }
  }
  return h.digest("hex").slice(0, 24);
}

/**
 * An embedded database already migrated, kept as an archive in the temporary folder per content of
 * the platform, schema and seed files: later services start from it instead of migrating again.
 */
async function modeleEmbarque(reglages: Reglages): Promise<Blob> {
  const dossier = join(tmpdir(), "vestrio-modeles");
  const chemin = join(dossier, `${await empreinteDossiers([DOSSIER_SOCLE, reglages.schema, reglages.graines])}.tar`);
  if (existsSync(chemin)) return new Blob([await readFile(chemin)]);
  const base = await preparerBase(reglages);
  const archive = await base.archiver();
  await base.fermer();
  await mkdir(dossier, { recursive: true });
  const provisoire = `${chemin}.${randomUUID()}`;
  await writeFile(provisoire, Buffer.from(await archive!.arrayBuffer()));
  await rename(provisoire, chemin);
  return archive!;
}

export async function demarrerServiceDeTest(options: OptionsServiceDeTest = {}): Promise<ServiceDeTest> {
  const temporaire = await baseTemporaire();
  const reglages = reglagesDepuis(
    {
      port: 0,
      donnees: null,
      postgres: temporaire?.url ?? null,
      schema: options.schema ?? null,
      graines: options.graines ?? null,
      fonctions: options.fonctions ?? null,
      confirmationEmail: options.confirmationEmail ?? false,
      tailleMaxObjet: options.tailleMaxObjet,
      dureeJeton: options.dureeJeton ?? 3600,
      maxRows: options.maxRows,
    },
    {},
  );
  const lance = await demarrerService(reglages, temporaire ? null : await modeleEmbarque(reglages));
  const clients: SupabaseClient[] = [];
  const suivre = (c: SupabaseClient) => {
    clients.push(c);
    return c;
  };
  const service: ServiceDeTest = {
    url: lance.adresse,
    anonKey: reglages.clePublique,
    anonJwt: clesJwt(reglages.secretJwt).anon,
    serviceKey: reglages.cleService,
    jwtSecret: reglages.secretJwt,
    reglages,
    base: lance.base,
    async sql(requete, params = []) {
      return (await lance.base.requete(requete, params)).rows as never;
    },
    client: (cle = reglages.clePublique) => suivre(creerClient(lance.adresse, cle)),
    clientService: () => suivre(creerClient(lance.adresse, reglages.cleService)),
    async creerUtilisateur({ email = `u-${randomUUID().slice(0, 8)}@essai.fr`, motDePasse = "mot-de-passe-1", meta = {} } = {}) {
      const { data, error } = await service
        .clientService()
        .auth.admin.createUser({ email, password: motDePasse, email_confirm: true, user_metadata: meta });
      if (error) throw error;
      return { id: data.user.id, email, motDePasse };
    },
    async clientConnecte(email, motDePasse) {
      const c = service.client();
      const { error } = await c.auth.signInWithPassword({ email, password: motDePasse });
      if (error) throw error;
      return c;
    },
    async nouvelUtilisateur(meta = {}) {
      const utilisateur = await service.creerUtilisateur({ meta });
      return { utilisateur, client: await service.clientConnecte(utilisateur.email, utilisateur.motDePasse) };
    },
    async stop() {
      for (const c of clients) {
        await c.removeAllChannels().catch(() => {});
        c.auth.stopAutoRefresh().catch(() => {});
      }
      await lance.arreter();
      await temporaire?.supprimer();
    },
  };
  return service;
}
