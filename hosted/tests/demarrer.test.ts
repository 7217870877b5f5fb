// The command line as outils/lancer uses it: start on a data folder, the one start line, health,
// data kept across restarts, seeds applied once, clean stop on SIGTERM, and the reset command.
import { spawn, spawnSync, type ChildProcess } from "node:child_process";
import { mkdtemp, mkdir, rm, writeFile } from "node:fs/promises";
import { existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { creerClient } from "./outils.ts";

const DOSSIER = new URL("../", import.meta.url).pathname;
let temporaire: string;

beforeAll(async () => {
  temporaire = await mkdtemp(join(tmpdir(), "vestrio-demarrer-"));
  await mkdir(join(temporaire, "schema"));
  await writeFile(
    join(temporaire, "schema", "001_t.sql"),
    "create table public.t (id int primary key, texte text); grant select on public.t to anon, authenticated;",
  );
});
afterAll(async () => {
  await rm(temporaire, { recursive: true, force: true });
});

function demarrer(args: string[]): Promise<{ processus: ChildProcess; ligne: string }> {
  const processus = spawn(join(DOSSIER, "demarrer"), args, { stdio: ["ignore", "pipe", "pipe"] });
  return new Promise((resoudre, rejeter) => {
    let sortie = "";
    processus.stdout!.on("data", (m) => {
      sortie += m;
      const ligne = sortie.split("\n").find((l) => l.startsWith("URL="));
      if (ligne) resoudre({ processus, ligne });
    });
    processus.on("exit", (code) => rejeter(new Error(`arrêté (${code}) : ${sortie}`)));
  });
}

function arreter(p: ChildProcess): Promise<number | null> {
  return new Promise((resoudre) => {
    p.removeAllListeners("exit");
    p.on("exit", (code) => resoudre(code));
    p.kill("SIGTERM");
  });
}

describe.skipIf(!!process.env.VESTRIO_TEST_POSTGRES)("hosted/demarrer", () => {
  it("démarre, répond, garde ses données entre deux démarrages et s'arrête proprement", async () => {
    const donnees = join(temporaire, "donnees");
    const args = ["--port", "0", "--donnees", donnees, "--schema", join(temporaire, "schema")];
    const premier = await demarrer(args);
    expect(premier.ligne).toMatch(/^URL=http:\/\/127\.0\.0\.1:\d+ CLE=sb_publishable_vestrio_local_dev$/);
    const url = /URL=(\S+)/.exec(premier.ligne)![1];
    expect((await fetch(`${url}/auth/v1/health`)).status).toBe(200);
    const service = creerClient(url, "sb_publishable_vestrio_local_dev");
    expect((await service.auth.signUp({ email: "persistante@essai.fr", password: "secret-1" })).error).toBeNull();
    expect(await arreter(premier.processus)).toBe(0);

    const second = await demarrer(args);
    const url2 = /URL=(\S+)/.exec(second.ligne)![1];
    const client = creerClient(url2, "sb_publishable_vestrio_local_dev");
    expect((await client.auth.signInWithPassword({ email: "persistante@essai.fr", password: "secret-1" })).error).toBeNull();
    expect((await client.from("t").select("*")).data).toEqual([]);
    expect(await arreter(second.processus)).toBe(0);

    const reinit = spawnSync(join(DOSSIER, "reinitialiser"), ["--donnees", donnees], { encoding: "utf8" });
    expect(reinit.status).toBe(0);
    expect(existsSync(donnees)).toBe(false);
  }, 180_000);

  it("la réinitialisation refuse un dossier qui n'est pas un dossier de données", async () => {
    const autre = join(temporaire, "autre");
    await mkdir(autre);
    await writeFile(join(autre, "important.txt"), "garder");
    const r = spawnSync(join(DOSSIER, "reinitialiser"), ["--donnees", autre], { encoding: "utf8" });
    expect(r.status).toBe(1);
    expect(r.stderr).toMatch(/rien n'a été supprimé/);
    expect(existsSync(join(autre, "important.txt"))).toBe(true);
  });

  it("une option inconnue est refusée avec l'usage", () => {
    const r = spawnSync(join(DOSSIER, "demarrer"), ["--inconnue"], { encoding: "utf8" });
    expect(r.status).toBe(1);
    expect(r.stderr).toMatch(/Option inconnue : --inconnue/);
  });
});
