// Measures the time from the program's exec to the web view's first contentful paint, beside a bare
// WebKitGTK window (build/fenetre_nue, which serves a folder's files as they are) showing the same
// markup two ways: the interface's own files from ui/dist, scripts included (what the shell adds is the
// difference), and the program's first screen as it stands, its styles inlined, without scripts (the
// floor of a web view). Each is started by WebKitWebDriver through a small launcher that notes the
// wall-clock time just before exec; the paint is the page's own paint timing entry. Figures only:
// nothing here passes or fails on a time. Run it with outils/mesurer-premier-affichage.
import { test } from "vitest";
import { chmodSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import type { WebDriver } from "selenium-webdriver";
import { demarrerServiceLocal } from "../outils/service";
import { demarrerVestrio } from "../outils/vestrio";
import { mediane, ms, resume } from "./chiffres";

const TOURS = Number(process.env.VESTRIO_TOURS ?? 10);
const racineDepot = resolve(dirname(fileURLToPath(import.meta.url)), "../../..");
const programme = process.env.VESTRIO_BINAIRE ?? join(racineDepot, "build/vestrio");
const fenetreNue = join(racineDepot, "build/fenetre_nue");

// The page's start (its time origin, ms since the epoch) and its first contentful paint after it.
const PEINTURE = `const p = performance.getEntriesByName("first-contentful-paint")[0];
  return p ? [performance.timeOrigin, p.startTime] : null;`;

interface Tour {
  /** exec → the page's start (its time origin): the program's own start and the web process's launch. */
  page: number;
  /** exec → first paint. */
  peinture: number;
}

// A launcher that writes the time (ms since the epoch) to `trace`, then execs the program.
function lanceur(dossier: string, nom: string, binaire: string, suite: string[]): { chemin: string; trace: string } {
  const chemin = join(dossier, nom);
  const trace = join(dossier, `${nom}.exec`);
  const arguments_ = suite.map((a) => ` '${a}'`).join("");
  writeFileSync(chemin, `#!/bin/bash\nprintf '%s' "$EPOCHREALTIME" > '${trace}'\nexec '${binaire}' "$@"${arguments_}\n`);
  chmodSync(chemin, 0o755);
  return { chemin, trace };
}

async function attendrePeinture(d: WebDriver): Promise<[number, number]> {
  let peinture: [number, number] | null = null;
  await d.wait(async () => {
    peinture = (await d.executeScript(PEINTURE)) as [number, number] | null;
    return peinture !== null;
  }, 60_000);
  return peinture!;
}

// The first screen as it stands, with every style sheet's rules inlined and the scripts left out.
const INSTANTANE =
  `const regles = [...document.styleSheets].flatMap((f) => { try { return [...f.cssRules].map((r) => r.cssText); ` +
  `} catch { return []; } });
  const copie = document.documentElement.cloneNode(true);
  copie.querySelectorAll("script, link[rel=stylesheet], link[rel=modulepreload]").forEach((n) => n.remove());
  const style = document.createElement("style");
  style.textContent = regles.join("\\n");
  copie.querySelector("head").appendChild(style);
  return "<!doctype html>\\n" + copie.outerHTML;`;

const CHARGEE = "return document.readyState === 'complete';";

interface Fenetre {
  nom: string;
  libelle: string;
  binaire: string;
  suite: string[];
}

async function unTour(dossier: string, fenetre: Fenetre): Promise<Tour> {
  const { chemin, trace } = lanceur(dossier, fenetre.nom, fenetre.binaire, fenetre.suite);
  const session = await demarrerVestrio({ binaire: chemin, pret: CHARGEE });
  try {
    const [origine, peinture] = await attendrePeinture(session.driver);
    const exec = Number(readFileSync(trace, "utf8")) * 1000;
    return { page: origine - exec, peinture: origine + peinture - exec };
  } finally {
    await session.arreter();
  }
}

async function instantane(dossier: string): Promise<string> {
  const { chemin } = lanceur(dossier, "vestrio", programme, []);
  const session = await demarrerVestrio({ binaire: chemin, pret: CHARGEE });
  try {
    await attendrePeinture(session.driver);
    return (await session.driver.executeScript(INSTANTANE)) as string;
  } finally {
    await session.arreter();
  }
}

test(`exec → première peinture, ${TOURS} tours`, { timeout: TOURS * 180_000 + 120_000 }, async () => {
  const service = await demarrerServiceLocal();
  const dossier = mkdtempSync(join(tmpdir(), "vestrio-premier-affichage-"));
  try {
    // The program's first screen, taken from a start that is not counted, is served beside the
    // interface's files (its fonts), at the same absolute addresses.
    const premierEcran = join(dossier, "premier-ecran");
    mkdirSync(premierEcran);
    symlinkSync(join(racineDepot, "ui/dist/assets"), join(premierEcran, "assets"));
    writeFileSync(join(premierEcran, "index.html"), (await instantane(dossier)).replaceAll("vestrio://app/", "/"));
    const fenetres: Fenetre[] = [
      {
        nom: "interface",
        libelle: "fenêtre nue, fichiers de l'interface",
        binaire: fenetreNue,
        suite: [join(racineDepot, "ui/dist"), "index.html"],
      },
      { nom: "balisage", libelle: "fenêtre nue, premier écran sans script", binaire: fenetreNue, suite: [premierEcran, "index.html"] },
      { nom: "vestrio", libelle: "Vestrio", binaire: programme, suite: [] },
    ];
    const tours = new Map<string, Tour[]>(fenetres.map((f) => [f.nom, []]));
    for (let n = 1; n <= TOURS; n++) {
      // Turn about, so that a busy moment of the machine weighs on each.
      const ligne: string[] = [];
      for (const fenetre of fenetres) {
        const tour = await unTour(dossier, fenetre);
        tours.get(fenetre.nom)!.push(tour);
        ligne.push(`${fenetre.nom} ${ms(tour.peinture)} ms (page à ${ms(tour.page)})`);
      }
      console.log(`tour ${String(n).padStart(2)}  ${ligne.join("  ")}`);
    }
    const serie = (nom: string, champ: keyof Tour) => tours.get(nom)!.map((t) => t[champ]);
    console.log(`\nmin / médiane / max sur ${TOURS} tours, en ms       exec → page               exec → première peinture`);
    for (const f of fenetres) console.log(`${f.libelle.padEnd(40)} ${resume(serie(f.nom, "page"))}    ${resume(serie(f.nom, "peinture"))}`);
    const vestrio = mediane(serie("vestrio", "peinture"));
    for (const f of fenetres.slice(0, 2))
      console.log(`Vestrio / ${f.libelle.padEnd(40)} ${(vestrio / mediane(serie(f.nom, "peinture"))).toFixed(2)}× (médianes)`);
  } finally {
    rmSync(dossier, { recursive: true, force: true });
    await service.arreter();
  }
});
