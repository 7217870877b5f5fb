// Layout checks of the real window: the main screen's header spans the window with the side bar at its
// left and the page area filling the rest, its cards clear of its edges; no button's label spills out
// of it; no drawer or dialog is wider than the window or scrolls sideways. The interface's page styles
// are CSS Modules: a class shows in the page as its name followed by "_" and its module's hash, which
// `classe` matches.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { WebDriver } from "selenium-webdriver";

/** A CSS selector for the module class written `nom` in the interface's sources. */
export const classe = (nom: string) => `[class*="${nom}_"]`;

const MESURE =
  `
const [classeEntete, classeZone] = arguments;
const problemes = [];
const W = document.documentElement.clientWidth, H = document.documentElement.clientHeight;
const boite = (e) => e.getBoundingClientRect();
const montre = (e) => { const b = boite(e); return b.width > 0 && b.height > 0 && getComputedStyle(e).visibility !== "hidden"; };
const nom = (e) => (e.getAttribute("aria-label") || e.className || e.tagName).toString().split(" ")[0];
const pres = (a, b) => Math.abs(a - b) <= 1;
if (document.documentElement.scrollWidth > W) problemes.push("la fenêtre défile de côté : " + ` +
  `document.documentElement.scrollWidth + " px pour " + W);
const barre = document.querySelector('nav[aria-label="Applications"]');
if (barre && montre(barre)) {
  const entete = document.querySelector("header" + classeEntete);
  const zone = document.querySelector("main" + classeZone);
  const b = boite(barre);
  if (!entete) problemes.push("pas d'en-tête");
  else {
    const e = boite(entete);
    if (!pres(e.left, 0) || !pres(e.top, 0) || !pres(e.width, W)) problemes.push("l'en-tête ne couvre pas la ` +
  `fenêtre : " + e.left + "," + e.top + " " + e.width + " px pour " + W);
    if (!pres(b.left, 0) || !pres(b.top, e.bottom) || !pres(b.bottom, H)) problemes.push("la barre latérale ` +
  `n'est pas à gauche sous l'en-tête : " + b.left + "," + b.top + " → " + b.bottom + " pour " + H);
    const enfants = [...entete.children].filter(montre).map(boite);
    for (let i = 1; i < enfants.length; i += 1) {
      if (enfants[i].left < enfants[i - 1].right - 1) problemes.push("l'en-tête se chevauche : " + enfants[i - ` +
  `1].right + " > " + enfants[i].left);
    }
    for (const n of entete.querySelectorAll("nav")) if (n.scrollWidth > n.clientWidth + 1) problemes.push("les ` +
  `onglets de l'en-tête débordent : " + n.scrollWidth + " px pour " + n.clientWidth);
    if (enfants.length && enfants[enfants.length - 1].right > W + 1) problemes.push("l'en-tête dépasse la fenêtre");
  }
  if (!zone) problemes.push("pas de zone de page");
  else {
    const z = boite(zone);
    if (!pres(z.left, b.right) || !pres(z.right, W) || !pres(z.bottom, H)) problemes.push("la zone de page ne ` +
  `remplit pas la fenêtre : " + z.left + "→" + z.right + " × →" + z.bottom + " pour " + W + "×" + H);
    for (const carte of zone.querySelectorAll(".carte")) {
      if (!montre(carte) || carte.closest(".tiroir, .modale, [role=dialog]")) continue;
      const c = boite(carte);
      if (c.left < z.left + 8 || c.right > z.right - 8) problemes.push("une carte touche le bord de la zone de ` +
  `page : " + c.left + "→" + c.right + " dans " + z.left + "→" + z.right);
    }
  }
}
for (const bouton of document.querySelectorAll(".bouton, .segment button, .onglets button")) {
  if (montre(bouton) && (bouton.scrollWidth > bouton.clientWidth + 1 || bouton.scrollHeight > bouton.clientHeight + 1)) {
    problemes.push("le bouton « " + bouton.textContent.trim() + " » déborde de son cadre");
  }
}
for (const cadre of document.querySelectorAll(".tiroir, .modale, [role=dialog]")) {
  if (!montre(cadre)) continue;
  const c = boite(cadre);
  if (c.left < -1 || c.right > W + 1) problemes.push(nom(cadre) + " dépasse la fenêtre : " + c.left + "→" + c.right + " pour " + W);
  for (const e of [cadre, ...cadre.querySelectorAll(".tiroir-corps, .modale-corps")]) {
    if (e.scrollWidth > e.clientWidth) problemes.push(nom(e) + " défile de côté : " + e.scrollWidth + " px pour " + e.clientWidth);
  }
}
return problemes;`;

/** The layout faults of the window as it is now, described in French; none when all is well. */
export async function defautsMiseEnPage(d: WebDriver): Promise<string[]> {
  return d.executeScript(MESURE, classe("entete"), classe("zone-page"));
}

const POINT_ANIME = `
const point = document.createElement("div");
point.id = "vestrio-essai-point";
point.style.cssText = "position: fixed; left: 0; top: 0; width: 1px; height: 1px; opacity: 0.01; pointer-events: none; z-index: 2147483647";
point.animate([{ opacity: 0.01 }, { opacity: 0.02 }], { duration: 200, iterations: Infinity });
document.body.append(point);`;

/**
 * The window's screenshot, as base64 PNG. Drawn without compositing layers, an idle page paints
 * nothing new and the driver's screenshot waits for a paint: a dot nobody sees keeps one coming
 * until the screenshot is taken.
 */
export async function captureEcran(d: WebDriver): Promise<string> {
  await d.executeScript(POINT_ANIME);
  try {
    return await d.takeScreenshot();
  } finally {
    await d.executeScript("document.getElementById('vestrio-essai-point')?.remove();");
  }
}

/**
 * Checks the window's layout at the point `ou` of a test, and fails with every fault found. With
 * VESTRIO_CAPTURES set to a folder, it also saves a screenshot named after `ou` there.
 */
export async function verifierMiseEnPage(d: WebDriver, ou: string): Promise<void> {
  const dossier = process.env.VESTRIO_CAPTURES;
  if (dossier) {
    const { width, height } = await d.manage().window().getRect();
    mkdirSync(dossier, { recursive: true });
    const fichier = `${ou}-${width}x${height}`.replace(/[^\p{L}\p{N}-]+/gu, "-").toLowerCase();
    // The screenshot is the last frame painted: two frames let the page's latest change reach it.
    await d.executeAsyncScript(
      "const fin = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => fin()));",
    );
    writeFileSync(join(dossier, `${fichier}.png`), await captureEcran(d), "base64");
  }
  const defauts = await defautsMiseEnPage(d);
  if (defauts.length > 0) throw new Error(`Mise en page (${ou}) :\n- ${defauts.join("\n- ")}`);
}

/**
 * Every chart drawn as wide as its place, inside its card: a chart redraws itself after the window
 * changes size, and never stays wider than its card.
 */
const graphiquesAjustes = (d: WebDriver): Promise<boolean> =>
  d.executeScript(`
  return [...document.querySelectorAll(".recharts-responsive-container")].every((c) => {
    const svg = c.querySelector("svg.recharts-surface");
    const place = c.getBoundingClientRect();
    const carte = c.closest(".carte")?.getBoundingClientRect();
    const dansLaCarte = !carte || (place.left >= carte.left - 1 && place.right <= carte.right + 1);
    return dansLaCarte && (!svg || Math.abs(svg.getBoundingClientRect().width - place.width) < 2);
  });`);

/**
 * Checks the layout at the window's two reference sizes, 1040×680 then 1320×860 (each screenshot
 * saved with VESTRIO_CAPTURES), and leaves the window at the larger one. Each check waits first for
 * the page's charts, if any, to fit their cards again.
 */
export async function verifierAuxDeuxTailles(d: WebDriver, ou: string): Promise<void> {
  for (const [largeur, hauteur] of [
    [1040, 680],
    [1320, 860],
  ]) {
    await d.manage().window().setRect({ width: largeur, height: hauteur });
    await d.wait(
      async () => ((await d.executeScript("return window.innerWidth;")) as number) === largeur,
      10_000,
      "la fenêtre ne change pas de taille",
    );
    await d.wait(() => graphiquesAjustes(d), 10_000, `les graphiques ne s'ajustent pas (${ou})`);
    await verifierMiseEnPage(d, `${ou} ${largeur}×${hauteur}`);
  }
}
