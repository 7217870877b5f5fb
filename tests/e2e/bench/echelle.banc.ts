// Measures the real window at a firm's sizes, on PostgreSQL 15 through the stand-in: the seed, a
// shop's first year ("moyenne") and ten times that ("grande"), loaded by outils/echelle/remplir.sql.
// For each page, signed in as the seed's admin: the time from the action to the screen shown (its
// title there and nothing still loading), the longest main-thread stall, the requests and their
// bytes (the page's reads sent again alone; remote procedures are not sent again, only counted), the
// web process's peak memory, and the same rows read by one SQL query, as a ratio; and the goal, the
// screen within 1 s and within five times that query plus one round trip to the service per request.
// VESTRIO_ECHELLE_DETAIL (page names, comma-separated, or "toutes") also lists those pages' requests
// with their times as the page saw them.
// Figures only: nothing here passes or fails on a time. Run it with outils/mesurer-echelle.
import { execFileSync } from "node:child_process";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { test } from "vitest";
import type { WebDriver } from "selenium-webdriver";
import { ADRESSE, CLE, demarrerServiceLocal, MOT_DE_PASSE_GRAINES } from "../outils/service";
import { demarrerVestrio } from "../outils/vestrio";
import { allerRetour, mesurerClic, rejouer, type Requete } from "./page";
import { ouvrirRecherche, remplirConnexion } from "./parcours";
import { memoireCreteWeb, tempsProcesseurWeb } from "./processeur";

const REMPLIR = resolve(dirname(fileURLToPath(import.meta.url)), "../../../outils/echelle/remplir.sql");
const GRAPPE = process.env.VESTRIO_ECHELLE_POSTGRES ?? "";
const FACTEURS: Record<string, number> = { graines: 0, moyenne: 1, grande: 10 };
const DETAIL = (process.env.VESTRIO_ECHELLE_DETAIL ?? "").split(",").filter(Boolean);
const TAILLES = (process.env.VESTRIO_ECHELLE_TAILLES ?? "graines,moyenne,grande").split(",").filter((t) => t in FACTEURS);
const IDENTIFIANTS = { email: "camille@pelvarin.test", password: MOT_DE_PASSE_GRAINES };
const E = "'e1000000-0000-4000-8000-000000000001'";
const CAMILLE =
  `select set_config('request.jwt.claims', '{"sub": "a1000000-0000-4000-8000-000000000001", "role": ` +
  `"authenticated"}', false);\nset role authenticated;\n`;

const rien = "not(//*[@aria-busy='true'])";
const titrePage = (nom: string) => `//header[contains(@class,"page-tete")]//h1[normalize-space(.)=${JSON.stringify(nom)}][${rien}]`;
const titreCommencant = (debut: string) =>
  `//header[contains(@class,"page-tete")]//h1[starts-with(normalize-space(.),${JSON.stringify(debut)})][${rien}]`;

interface Etape {
  nom: string;
  /** How to reach the page: an application of the bar, or a page found with Ctrl K. */
  appli?: string;
  recherche?: string;
  /** What shows the page is there, as XPath; nothing may be loading besides. */
  attendu: string;
  /** The rows the page shows, read by one query as the admin. */
  sql?: string;
}

const ETAPES: Etape[] = [
  {
    nom: "Tableau de bord",
    appli: "accueil",
    attendu: titreCommencant("Bon"),
    sql:
      `select source, sum(brut), count(*) from public.ventes where entreprise_id = ${E} and date >= now() - interval ` +
      `'30 days' group by source`,
  },
  {
    nom: "Finances, vue d'ensemble",
    appli: "finances",
    attendu: titrePage("Vue d'ensemble"),
    sql:
      `select date_trunc('month', date), sum(brut), sum(tva) from public.ventes where entreprise_id = ${E} and date ` +
      `>= date_trunc('year', now()) group by 1
          union all select date_trunc('month', date_emission), sum(total_ttc), sum(total_tva) from ` +
      `public.factures where entreprise_id = ${E} and type = 'facture' and date_emission >= date_trunc('year', now()) ` +
      `group by 1
          union all select date_trunc('month', date), sum(montant_ttc), sum(tva) from public.depenses where ` +
      `entreprise_id = ${E} and date >= date_trunc('year', now()) group by 1`,
  },
  {
    nom: "Caisse",
    appli: "caisse",
    attendu: titrePage("Caisse"),
    sql: `select count(*), sum(brut) from public.ventes where entreprise_id = ${E} and source = 'caisse'`,
  },
  {
    nom: "Clients",
    recherche: "Clients",
    attendu: titrePage("Clients"),
    sql:
      `select * from public.contacts where entreprise_id = ${E} order by nom, id limit 50; select count(*) from ` +
      `public.contacts where entreprise_id = ${E}`,
  },
  {
    nom: "Produits",
    recherche: "Produits",
    attendu: titrePage("Produits"),
    sql:
      `select * from public.produits where entreprise_id = ${E} order by nom, id limit 50; select count(*) from ` +
      `public.produits where entreprise_id = ${E}`,
  },
  {
    nom: "Tâches",
    appli: "taches",
    attendu: `//header[contains(@class,"page-tete")]//h1//button[${rien}]`,
    sql: `select * from public.taches where entreprise_id = ${E} and statut <> 'fait' order by ordre, id`,
  },
  {
    nom: "Chat",
    appli: "chat",
    attendu: titrePage("Chat"),
    sql: `select * from public.chat_messages where entreprise_id = ${E} order by created_at desc limit 50`,
  },
];

interface Chiffres {
  ecran: number;
  tache: number;
  requetes: number;
  octets: number;
  /** The page's reads sent again alone, all at once. */
  seules: number;
  rpc: number;
  memoire: number;
  processeur: number;
  sql: number | null;
  /** The requests whose answer is over GROSSE_REQUETE bytes, the largest first. */
  grosses: { url: string; methode: string; octets: number }[];
  /** The page's requests as it saw them, from the click. */
  detail: Requete[];
}

interface Mesures {
  pages: Map<string, Chiffres>;
  /** One round trip from the page to the service, in ms. */
  allerRetour: number;
}

const GROSSE_REQUETE = 100 * 1024;

const bouton = (appli: string) => `//*[contains(@class,'barre-applis')]//button[@data-appli='${appli}']`;

function psql(base: string, script: string): string {
  return execFileSync("psql", ["-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", base], { input: script, encoding: "utf8", maxBuffer: 1 << 28 });
}

/** The best of three runs of the query as the admin, in ms, its rows sent to psql and dropped. */
function tempsSql(base: string, requete: string): number {
  const sortie = psql(base, `${CAMILLE}\\o /dev/null\n\\timing on\n${[1, 2, 3].map(() => `${requete};`).join("\n")}\n`);
  const temps = [...sortie.matchAll(/^Time: ([\d.]+) ms/gm)].map((m) => Number(m[1]));
  const parTour = temps.length / 3;
  const tours = [0, 1, 2].map((t) => temps.slice(t * parTour, (t + 1) * parTour).reduce((a, b) => a + b, 0));
  return Math.min(...tours);
}

async function mesurer(d: WebDriver, cible: string, attendu: string): Promise<Omit<Chiffres, "sql">> {
  const avant = tempsProcesseurWeb();
  const m = await mesurerClic(d, cible, attendu, 1500);
  const processeur = tempsProcesseurWeb() - avant;
  const r = await rejouer(d, m.requetes, CLE, IDENTIFIANTS);
  return {
    ecran: m.ecran,
    tache: Math.max(m.plusLongueTache, ...m.tachesLongues),
    requetes: m.requetes.length,
    octets: r.octets,
    seules: r.duree,
    rpc: r.laissees,
    memoire: memoireCreteWeb(),
    processeur,
    grosses: r.parRequete.filter((q) => q.octets > GROSSE_REQUETE).sort((a, b) => b.octets - a.octets),
    detail: m.requetes,
  };
}

async function mesurerTaille(base: string): Promise<Mesures> {
  const chiffres = new Map<string, Chiffres>();
  const vestrio = await demarrerVestrio();
  const d = vestrio.driver;
  try {
    await remplirConnexion(d, IDENTIFIANTS);
    await (await d.findElement({ css: "button[type=submit]" })).click();
    await d.wait(async () => (await d.findElements({ xpath: "//button[contains(@class,'carte-entreprise')]" })).length > 0, 60_000);
    chiffres.set("choix d'entreprise → écran principal", {
      ...(await mesurer(
        d,
        "(//button[contains(@class,'carte-entreprise')])[1]",
        `//*[contains(@class,'espace-travail')]//*[contains(@class,'barre-applis')][${rien}]`,
      )),
      sql: null,
    });
    const rtt = await allerRetour(d, ADRESSE, CLE);
    for (const etape of ETAPES) {
      const cible = etape.appli ? bouton(etape.appli) : await ouvrirRecherche(d, etape.recherche!);
      try {
        chiffres.set(etape.nom, { ...(await mesurer(d, cible, etape.attendu)), sql: etape.sql ? tempsSql(base, etape.sql) : null });
      } catch (e) {
        console.log(`  ${etape.nom} : ${(e as Error).message}`);
      }
    }
    return { pages: chiffres, allerRetour: rtt };
  } finally {
    await vestrio.arreter();
  }
}

const nombre = (v: number, largeur = 7) => `${Math.round(v)}`.padStart(largeur);

/** The time the page may take: within 1 s, and within five times its query plus a round trip a request. */
const objectif = (c: Chiffres, rtt: number) => Math.min(1000, c.sql === null ? 1000 : 5 * c.sql + c.requetes * rtt);

function afficherDetail(nom: string, c: Chiffres): void {
  console.log(`\n${nom} : ses requêtes (début et durée en ms depuis l'action)`);
  for (const q of [...c.detail].sort((a, b) => a.debut - b.debut)) {
    const adresse = decodeURIComponent(q.url.replace(/^https?:\/\/[^/]+/, ""));
    console.log(`${nombre(q.debut)}${nombre(q.fin - q.debut)}  ${q.methode.padEnd(5)}${adresse.slice(0, 200)}`);
  }
}

test(`la fenêtre à la taille d'une entreprise : ${TAILLES.join(", ")}`, { timeout: 4 * 3_600_000 }, async () => {
  if (!GRAPPE) throw new Error("VESTRIO_ECHELLE_POSTGRES manque : lance outils/mesurer-echelle.");
  for (const taille of TAILLES) {
    psql(GRAPPE, `drop database if exists echelle_${taille};\ncreate database echelle_${taille};\n`);
    const base = GRAPPE.replace(/\/[^/]*$/, `/echelle_${taille}`);
    const service = await demarrerServiceLocal(base);
    try {
      if (FACTEURS[taille] > 0) {
        const debut = Date.now();
        execFileSync("psql", ["-X", "-q", "-v", `facteur=${FACTEURS[taille]}`, "-d", base, "-f", REMPLIR], {
          stdio: ["ignore", "ignore", "inherit"],
          env: { ...process.env, PGOPTIONS: "-c client_min_messages=warning" },
        });
        console.log(`${taille} : chargée en ${Math.round((Date.now() - debut) / 1000)} s`);
      }
      const { pages: chiffres, allerRetour: rtt } = await mesurerTaille(base);
      console.log(
        `\n${taille} (${FACTEURS[taille] ? `${FACTEURS[taille]} × la première année d'une boutique` : "les graines"}), en ms sauf mention`,
      );
      console.log(
        `${"page".padEnd(38)}  écran  tâche max  requêtes (RPC)      Kio  seules  mémoire web (Mo)  processeur     SQL  écran / SQL` +
          `  objectif  tenu`,
      );
      for (const [nom, c] of chiffres) {
        const ratio = c.sql ? `${(c.ecran / Math.max(c.sql, 0.01)).toFixed(0)}×`.padStart(9) : "        —";
        console.log(
          `${nom.padEnd(38)}${nombre(c.ecran)}${nombre(c.tache, 11)}${nombre(c.requetes, 10)}${`(${c.rpc})`.padStart(6)}` +
            `${nombre(c.octets / 1024, 9)}${nombre(c.seules, 8)}${nombre(c.memoire, 18)}${nombre(c.processeur, 12)}` +
            `${c.sql === null ? "       —" : c.sql.toFixed(1).padStart(8)}${ratio}` +
            `${nombre(objectif(c, rtt), 10)}  ${c.ecran <= objectif(c, rtt) && c.tache <= 200 ? "oui" : "non"}`,
        );
      }
      console.log(`aller-retour vers le service : ${rtt.toFixed(1)} ms ; tenu : à l'écran dans l'objectif, aucune tâche de plus de 200 ms`);
      for (const [nom, c] of chiffres) if (DETAIL.includes(nom) || DETAIL.includes("toutes")) afficherDetail(nom, c);
      console.log(`\n${taille} : les requêtes de plus de ${GROSSE_REQUETE / 1024} Kio, par page`);
      for (const [nom, c] of chiffres) {
        for (const q of c.grosses)
          console.log(
            `${nom.padEnd(38)}${nombre(q.octets / 1024, 9)} Kio ` +
              ` ${q.methode} ${decodeURIComponent(q.url.replace(/^https?:\/\/[^/]+/, ""))}`,
          );
      }
    } finally {
      await service.arreter();
    }
  }
});
