// Command line of the local service:
//   demarrer [--port N] [--donnees DOSSIER] [--postgres URL] [--schema DOSSIER] [--graines] [--confirmation] [--journal] [--max-rows N]
//   reinitialiser [--donnees DOSSIER] [--postgres URL]
//   amorcer [--donnees DOSSIER] [--postgres URL] [--schema DOSSIER]
import { existsSync } from "node:fs";
import { readdir, rm } from "node:fs/promises";
import { join, resolve } from "node:path";
import { ouvrirBase } from "./base/adaptateur.ts";
import { reglagesDepuis, type Reglages } from "./config.ts";
import { demarrerService, DOSSIER_SERVICE, preparerBase } from "./demarrage.ts";

const AIDE = `Usage :
  demarrer [--port N] [--donnees DOSSIER] [--postgres URL] [--schema DOSSIER] [--graines] [--confirmation] [--journal] [--max-rows N]
  reinitialiser [--donnees DOSSIER] [--postgres URL]
  amorcer [--donnees DOSSIER] [--postgres URL] [--schema DOSSIER]`;

function lireOptions(args: string[]): { reglages: Reglages } {
  const partiels: Partial<Reglages> = {};
  let graines = false;
  for (let i = 0; i < args.length; i++) {
    const valeur = () => {
      const v = args[++i];
      if (v === undefined) throw new Error(`L'option ${args[i - 1]} attend une valeur.`);
      return v;
    };
    switch (args[i]) {
      case "--port":
        partiels.port = Number(valeur());
        break;
      case "--donnees":
        partiels.donnees = resolve(valeur());
        break;
      case "--postgres":
        partiels.postgres = valeur();
        break;
      case "--schema":
        partiels.schema = resolve(valeur());
        break;
      case "--graines":
        graines = true;
        break;
      case "--confirmation":
        partiels.confirmationEmail = true;
        break;
      case "--journal":
        partiels.journal = true;
        break;
      case "--max-rows":
        partiels.maxRows = Number(valeur());
        break;
      default:
        throw new Error(`Option inconnue : ${args[i]}\n${AIDE}`);
    }
  }
  const reglages = reglagesDepuis(partiels);
  reglages.schema ??= join(DOSSIER_SERVICE, "schema");
  reglages.fonctions ??= join(DOSSIER_SERVICE, "fonctions");
  if (graines) reglages.graines = join(DOSSIER_SERVICE, "graines");
  if (!reglages.postgres) reglages.donnees ??= join(DOSSIER_SERVICE, ".donnees");
  return { reglages };
}

async function demarrer(reglages: Reglages): Promise<void> {
  const lance = await demarrerService(reglages);
  console.log(`URL=${lance.adresse} CLE=${reglages.clePublique}`);
  let arret = false;
  const arreter = async () => {
    if (arret) return;
    arret = true;
    await lance.arreter().catch((e) => console.error(String(e)));
    process.exit(0);
  };
  process.on("SIGINT", arreter);
  process.on("SIGTERM", arreter);
}

/** Empties a data folder, refusing one that holds anything else than the service's data. */
async function reinitialiserDossier(dossier: string): Promise<void> {
  if (!existsSync(dossier)) return;
  const contenu = await readdir(dossier);
  if (contenu.length > 0 && !contenu.includes("PG_VERSION")) {
    throw new Error(`${dossier} n'est pas un dossier de données du service local : rien n'a été supprimé.`);
  }
  await rm(dossier, { recursive: true, force: true });
}

async function reinitialiserPostgres(url: string): Promise<void> {
  const base = await ouvrirBase({ postgres: url });
  try {
    await base.executer(`
      drop event trigger if exists vestrio_publication;
      drop publication if exists supabase_realtime;
      drop schema if exists public, auth, storage, realtime, vestrio_local cascade;
      create schema public;
    `);
  } finally {
    await base.fermer();
  }
}

async function principal(): Promise<void> {
  const [commande, ...args] = process.argv.slice(2);
  const { reglages } = lireOptions(args);
  if (commande === "demarrer") return demarrer(reglages);
  if (commande === "reinitialiser") {
    if (reglages.postgres) await reinitialiserPostgres(reglages.postgres);
    else await reinitialiserDossier(reglages.donnees!);
    console.log("Données réinitialisées.");
    return;
  }
  if (commande === "amorcer") {
    reglages.graines = join(DOSSIER_SERVICE, "graines");
    const base = await preparerBase(reglages);
    await base.fermer();
    console.log("Graines appliquées.");
    return;
  }
  throw new Error(AIDE);
}

principal().catch((e) => {
  console.error(e instanceof Error ? e.message : String(e));
  process.exit(1);
});
