// The update banner in the real program. A copy built by outils/construire-essai-maj.sh looks for its
// updates at https://127.0.0.1:<port>, trusting the test authority and key made for this run; this file
// serves its manifest (0.32.0) and a package altered after it was signed. The copy runs from a folder
// of its own, so that an install could only ever touch that copy.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { By, type WebDriver } from "selenium-webdriver";
import { chmodSync, copyFileSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { createServer, type Server } from "node:https";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { demarrerVestrio, type SessionVestrio } from "./outils/vestrio";
import { classe } from "./outils/miseEnPage";

const racine = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const essai = join(racine, "build-essai-maj/essai");
const programme = join(racine, "build-essai-maj/vestrio");
const CHEMIN_MANIFESTE = "/storage/v1/object/public/mises-a-jour/latest.json";

function texte(contenu: string) {
  return By.xpath(`//*[not(self::script)][normalize-space(.)=${JSON.stringify(contenu)}]`);
}

async function attendre(driver: WebDriver, contenu: string, delai = 20_000) {
  return driver.wait(async () => (await driver.findElements(texte(contenu)))[0], delai, `« ${contenu} » n'apparaît pas`);
}

function servir(port: number, routes: Record<string, Buffer>, demandes: string[]): Promise<Server> {
  const serveur = createServer(
    { cert: readFileSync(join(essai, "serveur.pem")), key: readFileSync(join(essai, "serveur.key")) },
    (requete, reponse) => {
      const chemin = requete.url ?? "";
      demandes.push(chemin);
      const corps = routes[chemin];
      reponse.writeHead(corps ? 200 : 404, { "content-length": corps?.length ?? 0 });
      reponse.end(corps);
    },
  );
  return new Promise((ok, ko) => {
    serveur.once("error", ko);
    serveur.listen(port, "127.0.0.1", () => ok(serveur));
  });
}

let serveur: Server;
let vestrio: SessionVestrio;
let dossierCopie: string;
let copie: string;
const demandes: string[] = [];

beforeAll(async () => {
  if (!existsSync(programme) || !existsSync(join(essai, "port"))) {
    throw new Error("build-essai-maj manque : lancer outils/suites/e2e.sh (ou tests/e2e/outils/construire-essai-maj.sh)");
  }
  const port = Number(readFileSync(join(essai, "port"), "utf8").trim());
  const manifeste = {
    version: "0.32.0",
    notes: "Relances plus claires",
    pub_date: "2026-12-01T09:00:00Z",
    platforms: {
      [`linux-${process.arch === "arm64" ? "aarch64" : "x86_64"}`]: {
        url: `https://127.0.0.1:${port}/paquet-altere`,
        signature: readFileSync(join(essai, "paquet.minisig"), "utf8"),
      },
    },
  };
  serveur = await servir(
    port,
    { [CHEMIN_MANIFESTE]: Buffer.from(JSON.stringify(manifeste)), "/paquet-altere": readFileSync(join(essai, "site/paquet-altere")) },
    demandes,
  );
  dossierCopie = mkdtempSync(join(tmpdir(), "vestrio-maj-"));
  copie = join(dossierCopie, "vestrio");
  copyFileSync(programme, copie);
  chmodSync(copie, 0o755);
  vestrio = await demarrerVestrio({ binaire: copie });
});

afterAll(async () => {
  try {
    await vestrio?.arreter();
  } finally {
    await new Promise((ok) => (serveur ? serveur.close(ok) : ok(undefined)));
    if (dossierCopie) rmSync(dossierCopie, { recursive: true, force: true });
  }
});

describe("le bandeau de mise à jour", () => {
  it("annonce la version plus récente du manifeste servi en https", async () => {
    const d = vestrio.driver;
    const bandeau = await d.wait(async () => (await d.findElements(By.css(classe("bandeau-maj"))))[0], 20_000, "pas de bandeau");
    await attendre(d, "Nouvelle version 0.32.0");
    expect(await bandeau.getText()).toContain("Relances plus claires");
    expect(demandes).toContain(CHEMIN_MANIFESTE);
  });

  it("un paquet altéré finit sur l'échec du téléchargement, sans rien installer", async () => {
    const d = vestrio.driver;
    const avant = readFileSync(copie);
    await (await attendre(d, "Installer et redémarrer")).click();
    await attendre(d, "Le téléchargement a échoué.");
    await attendre(d, "Réessayer");
    expect(demandes).toContain("/paquet-altere");
    expect(readFileSync(copie).equals(avant)).toBe(true);
    expect(readFileSync(copie).equals(readFileSync(programme))).toBe(true);
    expect(readdirSync(dossierCopie)).toEqual(["vestrio"]);
  });
});
