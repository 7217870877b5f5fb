// Starts the real build/vestrio in --automation mode through WebKitWebDriver, with a home of its
// own (HOME and the XDG folders in a temporary folder), and gives a selenium driver on its window.
import { afterAll, beforeAll } from "vitest";
import { spawn, type ChildProcess } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { Builder, error, WebElementPromise, type By, type WebDriver, type WebElement } from "selenium-webdriver";

const racineDepot = resolve(dirname(fileURLToPath(import.meta.url)), "../../..");

export interface OptionsVestrio {
  /** The program to start; default $VESTRIO_BINAIRE, else build/vestrio of this repository. */
  binaire?: string;
  /** An existing home to reuse (e.g. to start again on the same browser storage); kept at the end. */
  home?: string;
  /** Extra environment for the driver and the program. */
  environnement?: Record<string, string>;
  /** The script that returns true once the program is up; default: the page loaded with its bridge. */
  pret?: string;
}

export interface SessionVestrio {
  driver: WebDriver;
  /** The temporary HOME; Documents is home/Documents, the configuration folder home/.config. */
  home: string;
  /** Calls window.__VESTRIO__.invoke in the page: {ok: value} or {ko: rejection text}. */
  invoke(nom: string, args?: object): Promise<ResultatAppel>;
  /** Ends the session (the program closes its window and exits), stops the driver, removes the home. */
  arreter(): Promise<void>;
}

export type ResultatAppel = { ok: unknown } | { ko: string };

/**
 * WebKit's driver now and then fails a search of the document with "Stale element found when trying to
 * create the node handle": the page replaced a matching element during the search itself. A search asks
 * for new references and holds none, so the driver's searches are simply made again a few times.
 */
function chercherDeNouveauSiPerime(d: WebDriver): WebDriver {
  const reessayer = async <T>(recherche: () => Promise<T>): Promise<T> => {
    for (let essai = 1; ; essai += 1) {
      try {
        return await recherche();
      } catch (e) {
        if (essai === 5 || !(e instanceof error.StaleElementReferenceError)) throw e;
      }
    }
  };
  const plusieurs = d.findElements.bind(d);
  const un = d.findElement.bind(d);
  d.findElements = (par: By) => reessayer(() => plusieurs(par));
  d.findElement = (par: By) =>
    new WebElementPromise(
      d,
      reessayer<WebElement>(() => un(par)),
    );
  return d;
}

/** A new temporary home with the XDG folders inside it. */
export function nouveauHome(): string {
  const home = mkdtempSync(join(tmpdir(), "vestrio-e2e-"));
  for (const dossier of [".config", ".local/share", ".cache", "Documents"]) mkdirSync(join(home, dossier), { recursive: true });
  writeFileSync(join(home, ".config/user-dirs.dirs"), 'XDG_DOCUMENTS_DIR="$HOME/Documents"\n');
  return home;
}

function portLibre(): Promise<number> {
  return new Promise((ok, ko) => {
    const serveur = createServer();
    serveur.once("error", ko);
    serveur.listen(0, "127.0.0.1", () => {
      const adresse = serveur.address();
      const port = typeof adresse === "object" && adresse ? adresse.port : 0;
      serveur.close(() => ok(port));
    });
  });
}

async function attendreDriver(port: number, pilote: ChildProcess): Promise<void> {
  const fin = Date.now() + 20_000;
  while (Date.now() < fin) {
    if (pilote.exitCode !== null) throw new Error(`WebKitWebDriver s'est arrêté (code ${pilote.exitCode})`);
    try {
      const reponse = await fetch(`http://127.0.0.1:${port}/status`);
      if (reponse.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error("WebKitWebDriver ne répond pas");
}

// Removes a temporary home. The program's web process may go on writing its shader cache for a
// moment after the program was stopped, so the removal is retried; a folder that stays busy is left
// in the temporary folder rather than failing the test that used it.
export function supprimerHome(home: string): void {
  try {
    rmSync(home, { recursive: true, force: true, maxRetries: 30, retryDelay: 100 });
  } catch (erreur) {
    console.warn(`dossier temporaire laissé en place : ${home} (${String(erreur)})`);
  }
}

function arreterProcessus(processus: ChildProcess): Promise<void> {
  if (processus.exitCode !== null || processus.signalCode !== null) return Promise.resolve();
  return new Promise((ok) => {
    const force = setTimeout(() => processus.kill("SIGKILL"), 5_000);
    processus.once("exit", () => {
      clearTimeout(force);
      ok();
    });
    processus.kill("SIGTERM");
  });
}

export async function demarrerVestrio(options: OptionsVestrio = {}): Promise<SessionVestrio> {
  const binaire = options.binaire ?? process.env.VESTRIO_BINAIRE ?? join(racineDepot, "build/vestrio");
  const homePropre = options.home === undefined;
  const home = options.home ?? nouveauHome();
  const port = await portLibre();
  const environnement = {
    ...process.env,
    HOME: home,
    XDG_CONFIG_HOME: join(home, ".config"),
    XDG_DATA_HOME: join(home, ".local/share"),
    XDG_CACHE_HOME: join(home, ".cache"),
    NO_AT_BRIDGE: "1",
    GTK_A11Y: "none",
    // Mesa would otherwise go on writing its shader cache into the home after the program quits.
    MESA_SHADER_CACHE_DISABLE: "true",
    ...options.environnement,
  };
  const pilote = spawn("WebKitWebDriver", [`--port=${port}`], { env: environnement, stdio: ["ignore", "ignore", "pipe"] });
  let journal = "";
  pilote.stderr?.on("data", (morceau: Buffer) => {
    journal += morceau.toString();
  });
  let driver: WebDriver | undefined;
  const toutArreter = async () => {
    if (driver) await driver.quit().catch(() => {});
    await arreterProcessus(pilote);
    if (homePropre) supprimerHome(home);
  };
  try {
    await attendreDriver(port, pilote);
    driver = chercherDeNouveauSiPerime(
      await new Builder()
        .usingServer(`http://127.0.0.1:${port}`)
        .withCapabilities({
          browserName: "Vestrio",
          "webkitgtk:browserOptions": { binary: binaire, args: ["--automation"] },
        })
        .build(),
    );
    const d = driver;
    const pret = options.pret ?? "return document.readyState === 'complete' && !!window.__VESTRIO__;";
    await d.wait(async () => d.executeScript(pret), 20_000);
  } catch (erreur) {
    await toutArreter();
    throw new Error(`Vestrio n'a pas démarré : ${String(erreur)}\n${journal}`);
  }
  const d = driver;
  return {
    driver: d,
    home,
    invoke: (nom, args = {}) =>
      d.executeAsyncScript(
        `const [nom, args, fini] = arguments;
         window.__VESTRIO__.invoke(nom, args).then((ok) => fini({ ok }), (ko) => fini({ ko: String(ko) }));`,
        nom,
        args,
      ) as Promise<ResultatAppel>,
    arreter: toutArreter,
  };
}

/**
 * For the tests of one file or block: the program started before the first test and stopped after the
 * last, each with a home of its own.
 */
export function vestrioPourLesTests(options: OptionsVestrio = {}): SessionVestrio {
  let session: SessionVestrio | undefined;
  beforeAll(async () => {
    session = await demarrerVestrio(options);
  });
  afterAll(async () => {
    await session?.arreter();
  });
  return new Proxy({} as SessionVestrio, {
    get(_cible, nom) {
      if (!session) throw new Error("Vestrio n'a pas démarré.");
      return session[nom as keyof SessionVestrio];
    },
  });
}

/** WebKitGTK's own test browser, the real browser a customer's page is opened in. */
const MINI_BROWSER = ["/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser", "/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser"];

export interface Navigateur {
  driver: WebDriver;
  arreter: () => Promise<void>;
}

/**
 * A plain web browser (WebKitGTK's MiniBrowser driven through WebKitWebDriver), beside the program:
 * the public pages a customer opens from a link are tested in it.
 */
export async function demarrerNavigateur(): Promise<Navigateur> {
  const binaire = MINI_BROWSER.find((c) => existsSync(c));
  if (!binaire) throw new Error("MiniBrowser de WebKitGTK introuvable");
  const home = nouveauHome();
  const port = await portLibre();
  const pilote = spawn("WebKitWebDriver", [`--port=${port}`], {
    env: {
      ...process.env,
      HOME: home,
      XDG_CONFIG_HOME: join(home, ".config"),
      XDG_DATA_HOME: join(home, ".local/share"),
      XDG_CACHE_HOME: join(home, ".cache"),
      NO_AT_BRIDGE: "1",
      GTK_A11Y: "none",
      MESA_SHADER_CACHE_DISABLE: "true",
    },
    stdio: ["ignore", "ignore", "ignore"],
  });
  let driver: WebDriver | undefined;
  const arreter = async () => {
    if (driver) await driver.quit().catch(() => {});
    await arreterProcessus(pilote);
    supprimerHome(home);
  };
  try {
    await attendreDriver(port, pilote);
    driver = chercherDeNouveauSiPerime(
      await new Builder()
        .usingServer(`http://127.0.0.1:${port}`)
        .withCapabilities({ browserName: "MiniBrowser", "webkitgtk:browserOptions": { binary: binaire, args: ["--automation"] } })
        .build(),
    );
  } catch (erreur) {
    await arreter();
    throw new Error(`Le navigateur n'a pas démarré : ${String(erreur)}`);
  }
  return { driver, arreter };
}
