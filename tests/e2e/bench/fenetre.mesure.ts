// Measures the real window, step by step, from a first start signed in as Camille on the seed: for
// each step the time from the action to the screen shown, the requests the step made, the same
// requests sent again alone, the longest main-thread stall and the web process's CPU time.
// Figures only: nothing here passes or fails on a time. Run it with outils/mesurer-fenetre.
import { test } from "vitest";
import type { WebDriver } from "selenium-webdriver";
import { CLE, demarrerServiceLocal, MOT_DE_PASSE_GRAINES } from "../outils/service";
import { demarrerVestrio } from "../outils/vestrio";
import { ms, resume } from "./chiffres";
import { mesurerClic, rejouer, type MesurePage } from "./page";
import { ouvrirRecherche, remplirConnexion } from "./parcours";
import { tempsProcesseurWeb } from "./processeur";

const TOURS = Number(process.env.VESTRIO_TOURS ?? 5);
const IDENTIFIANTS = { email: "camille@pelvarin.test", password: MOT_DE_PASSE_GRAINES };

interface Chiffres {
  ecran: number;
  requetes: number;
  reseau: number;
  rejeu: number;
  laissees: number;
  tache: number;
  processeur: number;
  images: number;
}

const ETAPES = [
  "connexion → choix d'entreprise",
  "choix d'entreprise → écran principal",
  "page Clients",
  "page Produits après Clients",
  "finances, vue d'ensemble",
] as const;
type Etape = (typeof ETAPES)[number];

const titrePage = (nom: string) => `//header[contains(@class,"page-tete")]//h1[normalize-space(.)=${JSON.stringify(nom)}]`;

async function etape(d: WebDriver, cible: string, attendu: string, apresMs: number): Promise<Chiffres> {
  const avant = tempsProcesseurWeb();
  const m: MesurePage = await mesurerClic(d, cible, attendu, apresMs);
  const processeur = tempsProcesseurWeb() - avant;
  const r = await rejouer(d, m.requetes, CLE, IDENTIFIANTS);
  const reseau = m.requetes.length ? Math.max(...m.requetes.map((q) => q.fin)) - Math.min(...m.requetes.map((q) => q.debut)) : 0;
  const tache = Math.max(m.plusLongueTache, ...m.tachesLongues);
  // VESTRIO_DETAILS=1 also prints each stall and each request of the step, from the click.
  if (process.env.VESTRIO_DETAILS) {
    console.log(
      `    écran à ${Math.round(m.ecran)} ms ; arrêts > 50 ms : ` +
        `${m.arrets.map(([a, b]) => `${Math.round(a)}–${Math.round(b)}`).join(", ")}`,
    );
    for (const q of m.ressources) console.log(`    ${Math.round(q.debut)}–${Math.round(q.fin)} ${q.url}`);
  }
  return {
    ecran: m.ecran,
    requetes: m.requetes.length,
    reseau,
    rejeu: r.duree,
    laissees: r.laissees,
    tache,
    processeur,
    images: m.imagesParSeconde,
  };
}

// VESTRIO_CACHE_SHADERS=DIR keeps Mesa's shader cache in DIR across runs (the test harness turns it
// off), as on a user's machine after the first start.
const cacheShaders = process.env.VESTRIO_CACHE_SHADERS;
const environnement: Record<string, string> = cacheShaders
  ? { MESA_SHADER_CACHE_DISABLE: "false", MESA_SHADER_CACHE_DIR: cacheShaders }
  : {};

async function unTour(): Promise<Map<Etape, Chiffres>> {
  const vestrio = await demarrerVestrio({ environnement });
  const d = vestrio.driver;
  const chiffres = new Map<Etape, Chiffres>();
  try {
    await remplirConnexion(d, IDENTIFIANTS);
    chiffres.set(ETAPES[0], await etape(d, "//button[@type='submit']", "//button[contains(@class,'carte-entreprise')]", 1000));
    chiffres.set(
      ETAPES[1],
      await etape(
        d,
        "(//button[contains(@class,'carte-entreprise')])[1]",
        "//*[contains(@class,'espace-travail')]//*[contains(@class,'barre-applis')]",
        1500,
      ),
    );
    // VESTRIO_REPOS_MS=N waits N ms on the main screen first, so that the modules, charts and PDF
    // the window prepares in idle time after the firm opens are ready and the page counts only itself.
    await d.sleep(Number(process.env.VESTRIO_REPOS_MS ?? 0));
    chiffres.set(ETAPES[2], await etape(d, await ouvrirRecherche(d, "Clients"), titrePage("Clients"), 2500));
    chiffres.set(ETAPES[3], await etape(d, await ouvrirRecherche(d, "Produits"), titrePage("Produits"), 2500));
    chiffres.set(
      ETAPES[4],
      await etape(
        d,
        "//*[contains(@class,'barre-applis')]//button[@data-appli='finances']",
        `//*[contains(@class,'page-compta')]//h1[normalize-space(.)="Vue d'ensemble"]`,
        1500,
      ),
    );
  } finally {
    await vestrio.arreter();
  }
  return chiffres;
}

test(`la fenêtre, ${TOURS} tours`, { timeout: TOURS * 180_000 + 120_000 }, async () => {
  const service = await demarrerServiceLocal();
  const tours: Map<Etape, Chiffres>[] = [];
  try {
    for (let n = 1; n <= TOURS; n++) {
      const tour = await unTour();
      tours.push(tour);
      console.log(`tour ${n}`);
      for (const [nom, c] of tour) {
        console.log(
          `  ${nom.padEnd(38)} écran ${ms(c.ecran)} ms  requêtes ${String(c.requetes).padStart(3)} en ` +
            `${ms(c.reseau)} ms, rejouées seules ${ms(c.rejeu)} ms` +
            `${c.laissees ? ` (${c.laissees} RPC non rejouées)` : ""}  plus longue tâche ${ms(c.tache)} ms  processeur web ` +
            `${ms(c.processeur)} ms  images ${ms(c.images)} /s`,
        );
      }
    }
  } finally {
    await service.arreter();
  }
  console.log(`\nmin / médiane / max sur ${TOURS} tours, en ms`);
  console.log(
    `${"étape".padEnd(38)} ${"écran".padEnd(22)} ${"requêtes de la page".padEnd(22)} ` +
      `${"rejouées seules".padEnd(22)} ${"plus longue tâche".padEnd(22)} processeur ` +
      `web`,
  );
  for (const nom of ETAPES) {
    const serie = (champ: keyof Chiffres) => resume(tours.map((t) => t.get(nom)![champ]));
    console.log(
      `${nom.padEnd(38)} ${serie("ecran").padEnd(22)} ${serie("reseau").padEnd(22)} ${serie("rejeu").padEnd(22)} ` +
        `${serie("tache").padEnd(22)} ${serie("processeur")}`,
    );
    console.log(
      `${"".padEnd(38)} requêtes : ${resume(tours.map((t) => t.get(nom)!.requetes))}   images par seconde : ` +
        `${resume(tours.map((t) => t.get(nom)!.images))}`,
    );
  }
});
