// What runs inside the program's page during a measure: a click, the wait for the screen it brings,
// a heartbeat that sees how long the main thread stays busy, the requests the step made, and the same
// requests sent again alone with fetch.
import type { WebDriver } from "selenium-webdriver";

export interface Requete {
  url: string;
  /** The method the page's fetch used (resource timing gives none): GET, HEAD for a count, POST… */
  methode: string;
  debut: number;
  fin: number;
}

export interface MesurePage {
  /** From the click to the first frame that shows the awaited element, in ms. */
  ecran: number;
  /** The longest main-thread stall seen from the click to the end of the settling time, in ms. */
  plusLongueTache: number;
  /** Long tasks the browser itself reported (empty where it does not report them). */
  tachesLongues: number[];
  requetes: Requete[];
  /** Frames the page drew per second from the click to the end of the settling time. */
  imagesParSeconde: number;
  /** The stalls over 50 ms, [start, end] from the click. */
  arrets: [number, number][];
  /** Everything the page fetched meanwhile (its own modules too), from the click. */
  ressources: Requete[];
}

// Arguments: the XPath of what to click, the XPath of what shows the screen is there, the settling
// time after it shows. The heartbeat is a chain of 4 ms timers: the largest gap between two beats,
// less the beat itself, is the longest time the page could not run anything. A chain of animation
// frames counts the frames drawn meanwhile (JavaScript animations move once per frame). The page's
// fetch is watched meanwhile for each request's method. The click comes after a pointer pressed and
// released on the element, as a user's does: the window holds its idle-time work behind a pointer
// pressed, which a bare click() never sends.
const SCRIPT_MESURE = `
const [cible, attendu, apres, fini] = arguments;
const trouver = (x) => document.evaluate(x, document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue;
const montre = (e) => !!e && e.getClientRects().length > 0;
let dernier = performance.now(), pire = 0, actif = true;
const arrets = [];
const battre = () => {
  const t = performance.now();
  pire = Math.max(pire, t - dernier - 4);
  if (t - dernier > 54) arrets.push([dernier - debut, t - debut]);
  dernier = t;
  if (actif) setTimeout(battre, 4);
};
const longues = [];
let observateur = null;
if ((PerformanceObserver.supportedEntryTypes || []).includes("longtask")) {
  observateur = new PerformanceObserver((l) => longues.push(...l.getEntries().map((e) => e.duration)));
  observateur.observe({ type: "longtask" });
}
const fetchPage = window.fetch;
const methodes = new Map();
window.fetch = function (entree, options) {
  const url = String(entree instanceof Request ? entree.url : entree);
  const methode = ((options && options.method) || (entree instanceof Request ? entree.method : "GET")).toUpperCase();
  methodes.set(url, [...(methodes.get(url) || []), methode]);
  return fetchPage.apply(this, arguments);
};
const methodeDe = (url) => (methodes.get(url) || []).shift() || "GET";
let images = 0;
const image = () => {
  images++;
  if (actif) requestAnimationFrame(image);
};
const element = trouver(cible);
if (!element) { fini({ erreur: "rien à cliquer : " + cible }); return; }
const debut = performance.now();
setTimeout(battre, 4);
requestAnimationFrame(image);
const pointeur = { bubbles: true, cancelable: true, composed: true, pointerType: "mouse", isPrimary: true };
element.dispatchEvent(new PointerEvent("pointerdown", pointeur));
element.dispatchEvent(new PointerEvent("pointerup", pointeur));
element.click();
const limite = debut + 30000;
const guetter = () => {
  const t = performance.now();
  if (montre(trouver(attendu))) {
    setTimeout(() => {
      actif = false;
      window.fetch = fetchPage;
      if (observateur) observateur.disconnect();
      const ressources = performance.getEntriesByType("resource")
        .filter((r) => r.startTime >= debut)
        .map((r) => ({ url: r.name, methode: methodeDe(r.name), debut: r.startTime - debut, fin: r.responseEnd - debut }));
      const requetes = ressources.filter((r) => r.url.includes(":54321/"));
      const imagesParSeconde = images / ((performance.now() - debut) / 1000);
      fini({ ecran: t - debut, plusLongueTache: pire, tachesLongues: longues, requetes, arrets, ressources, imagesParSeconde });
    }, apres);
  } else if (t > limite) {
    window.fetch = fetchPage;
    fini({ erreur: "l'écran attendu ne vient pas : " + attendu });
  } else requestAnimationFrame(guetter);
};
requestAnimationFrame(guetter);
`;

export async function preparerPage(d: WebDriver): Promise<void> {
  await d.manage().setTimeouts({ script: 60_000 });
  await d.executeScript("performance.setResourceTimingBufferSize(100000);");
}

export async function mesurerClic(d: WebDriver, cible: string, attendu: string, apresMs: number): Promise<MesurePage> {
  const r = (await d.executeAsyncScript(SCRIPT_MESURE, cible, attendu, apresMs)) as MesurePage & { erreur?: string };
  if (r.erreur) throw new Error(r.erreur);
  return r;
}

export interface Rejeu {
  duree: number;
  envoyees: number;
  laissees: number;
  octets: number;
  /** Each request sent again, with the bytes of its answer. */
  parRequete: { url: string; methode: string; octets: number }[];
}

// Sends the given requests again, all at once as the page does, with the signed-in session's token
// and the page's method (a count is a HEAD: its answer has no body); the sign-in request is sent again
// with the same credentials. Resource timing gives no body: the other POST requests (remote
// procedures) are left out and counted.
const SCRIPT_REJOUER =
  `
const [requetes, cle, identifiants, fini] = arguments;
const session = JSON.parse(localStorage.getItem("brenmoor-session") || "null");
const entetes = { apikey: cle, authorization: "Bearer " + (session ? session.access_token : cle) };
let laissees = 0;
const envois = [];
const envoyees = [];
for (const { url, methode } of requetes) {
  if (url.includes("/auth/v1/token")) {
    envois.push(fetch(url, { method: "POST", headers: { apikey: cle, "content-type": "application/json" }, ` +
  `body: JSON.stringify(identifiants) }));
    envoyees.push({ url, methode: "POST" });
  } else if (url.includes("/rest/v1/rpc/") || url.includes("/auth/v1/logout")) {
    laissees++;
  } else {
    const envoi = methode === "HEAD" ? "HEAD" : "GET";
    envois.push(fetch(url, { method: envoi, headers: entetes, cache: "no-store" }));
    envoyees.push({ url, methode: envoi });
  }
}
const debut = performance.now();
Promise.all(envois.map((p) => p.then((r) => r.arrayBuffer())))
  .then((corps) => {
    const parRequete = corps.map((c, i) => ({ ...envoyees[i], octets: c.byteLength }));
    fini({ duree: performance.now() - debut, envoyees: envois.length, laissees, octets: corps.reduce((s, c) => ` +
  `s + c.byteLength, 0), parRequete });
  }, (e) => fini({ erreur: String(e) }));
`;

export async function rejouer(
  d: WebDriver,
  requetes: Requete[],
  cle: string,
  identifiants: { email: string; password: string },
): Promise<Rejeu> {
  const r = (await d.executeAsyncScript(
    SCRIPT_REJOUER,
    requetes.map((q) => ({ url: q.url, methode: q.methode })),
    cle,
    identifiants,
  )) as Rejeu & { erreur?: string };
  if (r.erreur) throw new Error(r.erreur);
  return r;
}

// One request the service answers at once (a row count of one row), sent ten times one after the
// other with the session's token: the median is the page's round trip to the service.
const SCRIPT_ALLER_RETOUR = `
const [adresse, cle, fini] = arguments;
const session = JSON.parse(localStorage.getItem("brenmoor-session") || "null");
const entetes = { apikey: cle, authorization: "Bearer " + (session ? session.access_token : cle) };
const temps = [];
(async () => {
  for (let i = 0; i < 10; i++) {
    const debut = performance.now();
    await fetch(adresse + "/rest/v1/entreprises?select=id&limit=1", { method: "HEAD", headers: entetes, cache: "no-store" });
    temps.push(performance.now() - debut);
  }
  temps.sort((a, b) => a - b);
  fini(temps[5]);
})().catch((e) => fini(-1));
`;

export async function allerRetour(d: WebDriver, adresse: string, cle: string): Promise<number> {
  return (await d.executeAsyncScript(SCRIPT_ALLER_RETOUR, adresse, cle)) as number;
}
