// Every page of the real program, at the usual window size and at its minimum: the header spans the
// window, the side bar stands at its left, the page fills the rest and nothing scrolls sideways.
// Each app is opened from the side bar, then each of its header tabs.
import { describe, it } from "vitest";
import { By, type WebDriver } from "selenium-webdriver";
import { classe, verifierMiseEnPage } from "./outils/miseEnPage";
import { dansPelvarin } from "./outils/pelvarin";

const vestrio = dansPelvarin();

const TAILLES: [number, number][] = [
  [1320, 860],
  [1040, 680],
];

async function dimensionner(d: WebDriver, largeur: number, hauteur: number) {
  await d.manage().window().setRect({ width: largeur, height: hauteur });
  await d.wait(
    async () => {
      const [l, h] = (await d.executeScript("return [window.innerWidth, window.innerHeight];")) as number[];
      return l === largeur && h === hauteur;
    },
    10_000,
    `la fenêtre ne passe pas en ${largeur}×${hauteur}`,
  );
}

// Pages swap their content while they load: ask the page itself, in one script, so no element can
// go stale between finding it and reading it.
const existe = (d: WebDriver, css: string): Promise<boolean> =>
  d.executeScript("return document.querySelector(arguments[0]) !== null;", css);

const estCourant = (d: WebDriver, xpath: string): Promise<boolean> =>
  d.executeScript(
    "const e = document.evaluate(arguments[0], document, null, " +
      "XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue; return " +
      "e?.getAttribute('aria-current') === 'page';",
    xpath,
  );

/** Waits until the page shown has loaded its module and its first content. */
async function pagePrete(d: WebDriver) {
  await d.wait(async () => !(await existe(d, `main ${classe("page-attente")}`)), 10_000, "la page ne se charge pas");
  await d.wait(() => existe(d, `main ${classe("page-courante")} > *`), 10_000, "la page reste vide");
}

const applis = (d: WebDriver): Promise<string[]> =>
  d.executeScript(
    "return [...document.querySelectorAll('nav[aria-label=\"Applications\"] button[data-appli]')].map((b) => b.dataset.appli);",
  );

const ongletsEntete = (d: WebDriver): Promise<string[]> =>
  d.executeScript(
    "return [...document.querySelectorAll('nav[aria-label=\"Onglets de l\\'application\"] > button')].map((b) => b.textContent.trim());",
  );

describe.each(TAILLES)("chaque page en %i×%i", (largeur, hauteur) => {
  it("garde l'en-tête, la barre latérale et la page en place, sans défilement de côté", async () => {
    const d = vestrio.driver;
    await dimensionner(d, largeur, hauteur);
    await verifierMiseEnPage(d, "écran principal");
    for (const appli of await applis(d)) {
      const bouton = `//nav[@aria-label="Applications"]//button[@data-appli=${JSON.stringify(appli)}]`;
      // the side bar keeps its scroll between apps: bring the app's button into view first
      const element = await d.findElement(By.xpath(bouton));
      await d.executeScript("arguments[0].scrollIntoView({ block: 'nearest' });", element);
      await d.wait(
        () =>
          element.click().then(
            () => true,
            () => false,
          ),
        10_000,
        `l'appli ${appli} ne se laisse pas choisir`,
      );
      await d.wait(() => estCourant(d, bouton), 10_000, `l'appli ${appli} ne s'ouvre pas`);
      await pagePrete(d);
      await verifierMiseEnPage(d, appli);
      for (const onglet of (await ongletsEntete(d)).slice(1)) {
        const choix = `//nav[@aria-label="Onglets de l'application"]/button[normalize-space(.)=${JSON.stringify(onglet)}]`;
        // a toast of the page before may still cover the tab for a moment
        await d.wait(
          () =>
            d
              .findElement(By.xpath(choix))
              .click()
              .then(
                () => true,
                () => false,
              ),
          10_000,
          `l'onglet ${onglet} ne se laisse pas choisir`,
        );
        await d.wait(() => estCourant(d, choix), 10_000, `l'onglet ${onglet} ne s'ouvre pas`);
        await pagePrete(d);
        await verifierMiseEnPage(d, `${appli} ${onglet}`);
      }
    }
  });
});
