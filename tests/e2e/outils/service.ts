// The local hosted stand-in with the schema and the development seed, on the address the interface
// is built for (127.0.0.1:54321), and plain REST calls to it as a signed-in user.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const racineDepot = resolve(dirname(fileURLToPath(import.meta.url)), "../../..");
export const ADRESSE = "http://127.0.0.1:54321";
export const CLE = "sb_publishable_vestrio_local_dev";
/** The stand-in's development secret key (role `service_role`), for what only the service does. */
const CLE_SECRETE = "sb_secret_vestrio_local_dev";
export const MOT_DE_PASSE_GRAINES = "vestrio-dev-2026";

export interface ServiceLocal {
  arreter(): Promise<void>;
}

/** Starts the stand-in on a fresh embedded database, or on the given PostgreSQL database. */
export async function demarrerServiceLocal(postgres?: string): Promise<ServiceLocal> {
  const donnees = mkdtempSync(join(tmpdir(), "vestrio-service-"));
  const base = postgres ? ["--postgres", postgres] : ["--donnees", join(donnees, "base")];
  const processus: ChildProcess = spawn(join(racineDepot, "hosted/demarrer"), ["--port", "54321", "--graines", ...base], {
    stdio: ["ignore", "pipe", "pipe"],
    detached: true,
  });
  let journal = "";
  processus.stderr?.on("data", (m: Buffer) => (journal += m.toString()));
  await new Promise<void>((ok, ko) => {
    const delai = setTimeout(() => ko(new Error(`Le service local ne démarre pas :\n${journal}`)), 60_000);
    processus.stdout?.on("data", (m: Buffer) => {
      if (m.toString().includes("URL=")) {
        clearTimeout(delai);
        ok();
      }
    });
    processus.once("exit", (code) => {
      clearTimeout(delai);
      ko(new Error(`Le service local s'est arrêté (code ${code}) :\n${journal}`));
    });
  });
  return {
    arreter: async () => {
      if (processus.exitCode === null) {
        await new Promise((ok) => {
          processus.once("exit", ok);
          process.kill(-processus.pid!, "SIGTERM");
        });
      }
      rmSync(donnees, { recursive: true, force: true });
    },
  };
}

async function appel(
  chemin: string,
  options: { methode?: string; corps?: unknown; jeton?: string; cle?: string } = {},
): Promise<{ statut: number; corps: unknown }> {
  const reponse = await fetch(`${ADRESSE}${chemin}`, {
    method: options.methode ?? "GET",
    headers: {
      apikey: options.cle ?? CLE,
      "content-type": "application/json",
      ...(options.jeton ? { authorization: `Bearer ${options.jeton}` } : {}),
    },
    body: options.corps === undefined ? undefined : JSON.stringify(options.corps),
  });
  const texte = await reponse.text();
  return { statut: reponse.status, corps: texte ? JSON.parse(texte) : null };
}

export interface Connecte {
  id: string;
  jeton: string;
  /** A REST request as this user; throws on a refused one. */
  rest(chemin: string, methode?: string, corps?: unknown): Promise<unknown>;
}

/** Signs in through the auth interface; the answer's status tells whether the account exists. */
export async function connecter(email: string, motDePasse: string): Promise<Connecte | null> {
  const { statut, corps } = await appel("/auth/v1/token?grant_type=password", { methode: "POST", corps: { email, password: motDePasse } });
  if (statut !== 200) return null;
  const session = corps as { access_token: string; user: { id: string } };
  return {
    id: session.user.id,
    jeton: session.access_token,
    rest: async (chemin, methode = "GET", donnees) => {
      const r = await appel(chemin, { methode, corps: donnees, jeton: session.access_token });
      if (r.statut >= 300) throw new Error(`${methode} ${chemin} : ${r.statut} ${JSON.stringify(r.corps)}`);
      return r.corps;
    },
  };
}

export async function inscrire(email: string, motDePasse: string, nom: string): Promise<void> {
  const { statut, corps } = await appel("/auth/v1/signup", { methode: "POST", corps: { email, password: motDePasse, data: { nom } } });
  if (statut !== 200) throw new Error(`inscription refusée : ${JSON.stringify(corps)}`);
}

/** A request as the service itself (row rules do not apply); throws on a refused one. */
export async function commeService(chemin: string, methode = "GET", corps?: unknown): Promise<unknown> {
  const r = await appel(chemin, { methode, corps, cle: CLE_SECRETE, jeton: CLE_SECRETE });
  if (r.statut >= 300) throw new Error(`${methode} ${chemin} : ${r.statut} ${JSON.stringify(r.corps)}`);
  return r.corps;
}
