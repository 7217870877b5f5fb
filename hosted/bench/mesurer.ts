// Figures of the local service, through the real supabase-js client: requests per second for a
// filtered select with one embed and for an insert, on each database; start time on a fresh and on
// an existing data folder. Bounded loops, printed results, no pass/fail.
import { randomUUID } from "node:crypto";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { reglagesDepuis } from "../src/config.ts";
import { demarrerService } from "../src/demarrage.ts";
import { creerClient, SCHEMA_ESSAI } from "../tests/outils.ts";
import { lancer, surBasePostgres } from "./postgres.ts";

const REQUETES = 400;

async function chronometrer<T>(action: () => Promise<T>): Promise<[number, T]> {
  const debut = performance.now();
  const r = await action();
  return [performance.now() - debut, r];
}

async function debit(nom: string, action: (i: number) => PromiseLike<{ error: unknown }>): Promise<void> {
  await action(-1);
  const [ms] = await chronometrer(async () => {
    for (let i = 0; i < REQUETES; i++) {
      const { error } = await action(i);
      if (error) throw new Error(`${nom} : ${JSON.stringify(error)}`);
    }
  });
  console.log(`  ${nom.padEnd(38)} ${(REQUETES / (ms / 1000)).toFixed(0).padStart(6)} requêtes/s  (${REQUETES} en ${ms.toFixed(0)} ms)`);
}

async function mesurerDebits(genre: string, postgres: string | null, donnees: string | null): Promise<void> {
  const service = await demarrerService(reglagesDepuis({ port: 0, donnees, postgres, schema: SCHEMA_ESSAI }, {}));
  try {
    console.log(`${genre} :`);
    const client = creerClient(service.adresse, service.service.reglages.clePublique);
    await client.auth.signUp({
      email: `mesure-${randomUUID().slice(0, 6)}@essai.fr`,
      password: "secret-1",
      options: { data: { nom: "Mesure" } },
    });
    const { data: entreprise } = await client.rpc("creer_entreprise", { p_nom: "Mesure" });
    const notes = Array.from({ length: 200 }, (_, i) => ({ entreprise_id: entreprise, contenu: `note ${i}`, priorite: i % 5 }));
    const { data: ecrites } = await client.from("notes").insert(notes).select("id");
    await client
      .from("commentaires")
      .insert(ecrites!.map((n: { id: number }) => ({ note_id: n.id, entreprise_id: entreprise, texte: "c" })));
    await debit("select filtré avec une imbrication", () =>
      client
        .from("notes")
        .select("id, contenu, commentaires(texte)")
        .eq("entreprise_id", entreprise)
        .gte("priorite", 3)
        .order("id")
        .limit(20),
    );
    await debit("insert d'une ligne", (i) => client.from("notes").insert({ entreprise_id: entreprise, contenu: `mesure ${i}` }));
  } finally {
    await service.arreter();
  }
}

async function mesurerDemarrage(): Promise<void> {
  const dossier = await mkdtemp(join(tmpdir(), "vestrio-mesure-"));
  const donnees = join(dossier, "donnees");
  try {
    for (const etat of ["neuf", "existant"]) {
      const [ms, service] = await chronometrer(() => demarrerService(reglagesDepuis({ port: 0, donnees, schema: SCHEMA_ESSAI }, {})));
      await service.arreter();
      console.log(`  démarrage PGlite, dossier ${etat.padEnd(9)} ${ms.toFixed(0).padStart(8)} ms`);
    }
  } finally {
    await rm(dossier, { recursive: true, force: true });
  }
}

async function principal(): Promise<void> {
  console.log("Temps de démarrage :");
  await mesurerDemarrage();
  await mesurerDebits("PGlite (en mémoire)", null, null);
  await surBasePostgres(async (url) => {
    await mesurerDebits("PostgreSQL 15", url, null);
  });
}

lancer(principal);
