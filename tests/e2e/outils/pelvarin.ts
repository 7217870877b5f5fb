// Shared steps of the end-to-end tests that work inside the seed's firm Pelvarin as its admin Camille.
import { afterAll, afterEach, beforeAll } from "vitest";
import { By, Key, type WebDriver, type WebElement } from "selenium-webdriver";
import { demarrerServiceLocal, MOT_DE_PASSE_GRAINES, type ServiceLocal } from "./service";
import { classe, verifierMiseEnPage } from "./miseEnPage";
import { demarrerVestrio, type OptionsVestrio, type SessionVestrio } from "./vestrio";

export function texte(contenu: string) {
  return By.xpath(`//*[not(self::script)][normalize-space(.)=${JSON.stringify(contenu)}]`);
}

export async function attendre(driver: WebDriver, contenu: string, delai = 10_000) {
  return driver.wait(async () => (await driver.findElements(texte(contenu)))[0], delai, `« ${contenu} » n'apparaît pas`);
}

// From a first start: skips the tour, signs in (as Camille unless told), opens Pelvarin and waits for its
// main screen.
export async function ouvrirPelvarin(d: WebDriver, email = "camille@pelvarin.test"): Promise<void> {
  await d.wait(async () => (await d.findElements(By.css("[data-testid=presentation]"))).length > 0, 15_000);
  await (await attendre(d, "Passer")).click();
  await connecterDansPelvarin(d, email);
}

// From the sign-in screen: signs in as a seed member, opens Pelvarin (through the choice of firm, unless
// the program reopens the firm last opened on this computer) and waits for its main screen.
export async function connecterDansPelvarin(d: WebDriver, email: string): Promise<void> {
  await attendre(d, "Content de te revoir");
  await (await d.findElement(By.css('input[name="email"]'))).sendKeys(email);
  await (await d.findElement(By.css('input[name="mot-de-passe"]'))).sendKeys(MOT_DE_PASSE_GRAINES);
  await (await d.findElement(By.css("button[type=submit]"))).click();
  const principal = By.css(`${classe("espace-travail")} nav[aria-label="Applications"]`);
  const carte = await d.wait(
    async () => {
      if ((await d.findElements(principal)).length > 0) return "principal";
      return (await d.findElements(By.css(`button${classe("carte-entreprise")}`)))[0];
    },
    10_000,
    "pas de choix d'entreprise",
  );
  if (carte !== "principal") {
    await verifierMiseEnPage(d, "choix d'entreprise");
    await carte.click();
  }
  await d.wait(async () => (await d.findElements(principal)).length > 0, 10_000, "l'écran principal ne vient pas");
  await verifierMiseEnPage(d, "écran principal");
}

/** The input of the form field labelled `libelle`. */
export const champ = (libelle: string) => By.xpath(`//label[span[normalize-space(.)=${JSON.stringify(libelle)}]]/input`);

/** The first element found by `par` that shows, waited for up to 15 s; `quoi` names it in the failure. */
export async function visible(d: WebDriver, par: By, quoi: string): Promise<WebElement> {
  return d.wait(
    async () => {
      for (const e of await d.findElements(par)) if (await e.isDisplayed().catch(() => false)) return e;
      return undefined;
    },
    15_000,
    `${quoi} n'apparaît pas`,
  ) as Promise<WebElement>;
}

const boutonAppli = (appli: string) => By.css(`nav[aria-label="Applications"] button[data-appli="${appli}"]`);
const titreDePage = (titre: string) => By.xpath(`//header[contains(@class,"page-tete")]//h1[normalize-space(.)=${JSON.stringify(titre)}]`);

/** Opens an app from the side bar and waits for its page titled `titre`. */
export async function ouvrirAppli(d: WebDriver, appli: string, titre: string): Promise<void> {
  await (await visible(d, boutonAppli(appli), `l'appli ${appli}`)).click();
  await visible(d, titreDePage(titre), `la page « ${titre} »`);
}

/** Opens a tab of an app from the header, through its "Plus" menu when it is kept there. */
export async function ouvrirOnglet(d: WebDriver, appli: string, onglet: string, titre: string, parPlus = false): Promise<void> {
  await (await visible(d, boutonAppli(appli), `l'appli ${appli}`)).click();
  if (parPlus) await (await visible(d, By.xpath('//header//nav//button[normalize-space(.)="Plus"]'), "le menu Plus")).click();
  await (
    await visible(
      d,
      By.xpath(`//header//*[self::button or self::a][normalize-space(.)=${JSON.stringify(onglet)}]`),
      `l'onglet « ${onglet} »`,
    )
  ).click();
  await visible(d, titreDePage(titre), `la page « ${titre} »`);
}

/** Opens a page through the global search (Ctrl+K) and waits until it shows under its title. */
export async function allerA(d: WebDriver, page: string, titrePage = page): Promise<void> {
  await d.actions().keyDown(Key.CONTROL).sendKeys("k").keyUp(Key.CONTROL).perform();
  const recherche = await d.wait(async () => (await d.findElements(By.css(`${classe("recherche-champ")} input`)))[0], 5_000);
  await recherche.sendKeys(page);
  await (await attendre(d, `Aller à ${page}`)).click();
  // The page before may stay on screen while the new one loads: wait for the new one's title, so that
  // no click lands on the page being left.
  const titre = By.xpath(`//header[contains(@class,"page-tete")]//h1[normalize-space(.)=${JSON.stringify(titrePage)}]`);
  await d.wait(
    async () => {
      for (const e of await d.findElements(titre)) if (await e.isDisplayed().catch(() => false)) return true;
      return false;
    },
    10_000,
    `la page « ${page} » ne s'ouvre pas`,
  );
  await verifierMiseEnPage(d, `page ${page}`);
}

/**
 * Opens the CSV import of the page on screen through its menu entry `entree`, then gives the dialog a
 * file as if it had been picked. A click made while the page is still settling can be lost: the menu
 * and its entry are asked for until the dialog shows.
 */
export async function importerCsv(d: WebDriver, entree: string, nom: string, contenu: string): Promise<void> {
  await d.wait(
    async () => {
      const choix = (await d.findElements(texte(entree)))[0];
      if (choix) {
        await choix.click();
      } else {
        for (const menu of await d.findElements(By.css(".page-actions button[aria-haspopup=menu]"))) {
          if (await menu.isDisplayed().catch(() => false)) {
            await menu.click();
            break;
          }
        }
      }
      return (await d.findElements(texte("Glisse ton fichier CSV ici"))).length > 0;
    },
    20_000,
    "la fenêtre d'import ne s'ouvre pas",
  );
  await verifierMiseEnPage(d, "import, dépôt du fichier");
  await d.executeScript(
    `const entree = document.querySelector('[data-testid="choix-fichier"]');
    const transfert = new DataTransfer();
    transfert.items.add(new File([arguments[1]], arguments[0]));
    entree.files = transfert.files;
    entree.dispatchEvent(new Event("change", { bubbles: true }));`,
    nom,
    contenu,
  );
  await d.wait(async () => (await d.findElements(By.css(classe("import-champs")))).length > 0, 10_000, "le fichier n'est pas lu");
  await verifierMiseEnPage(d, "import, correspondance des colonnes");
}

/** What a failed case may leave open over the window: a drawer, a dialog, a menu. */
const CALQUES = ".tiroir, .modale, [role=dialog], [role=menu]";

/** Closes with Escape, one layer at a time, what stands open over the window. */
async function fermerCalques(d: WebDriver): Promise<void> {
  for (let essai = 0; essai < 4; essai += 1) {
    const ouverts = await d.executeScript(
      `return [...document.querySelectorAll(arguments[0])].some((e) => e.getClientRects().length > 0);`,
      CALQUES,
    );
    if (!ouverts) return;
    await d.actions().sendKeys(Key.ESCAPE).perform();
    await new Promise((fin) => setTimeout(fin, 500));
  }
}

/**
 * For the tests of one file: the stand-in with its seed, and the program open on Pelvarin as Camille,
 * started before the first test (with the options that `options` gives then) and stopped after the last.
 * After a case that failed, what it left open over the window is closed, so that the next case (or its
 * second try) starts from the main screen.
 */
export function dansPelvarin(options: () => OptionsVestrio = () => ({})): { readonly driver: WebDriver } {
  let service: ServiceLocal | undefined;
  let vestrio: SessionVestrio | undefined;
  beforeAll(async () => {
    service = await demarrerServiceLocal();
    vestrio = await demarrerVestrio(options());
    await ouvrirPelvarin(vestrio.driver);
  });
  afterEach(async ({ task }) => {
    if (task.result?.state === "fail" && vestrio) await fermerCalques(vestrio.driver).catch(() => undefined);
  });
  afterAll(async () => {
    try {
      await vestrio?.arreter();
    } finally {
      await service?.arreter();
    }
  });
  return {
    get driver() {
      if (!vestrio) throw new Error("Vestrio n'a pas démarré.");
      return vestrio.driver;
    },
  };
}

/**
 * Opens the customers page through Ctrl K, then the named customer's sheet. A click made while the
 * freshly opened page is still settling can be lost: the row is clicked again until the sheet shows,
 * and a click the sheet, opening meanwhile, takes instead of the row is no fault.
 */
export async function ouvrirFicheClient(d: WebDriver, nom: string): Promise<void> {
  await d.actions().keyDown(Key.CONTROL).sendKeys("k").keyUp(Key.CONTROL).perform();
  const champ = await d.wait(
    async () => (await d.findElements(By.css(`${classe("recherche-champ")} input`)))[0],
    10_000,
    "pas de recherche",
  );
  await champ.sendKeys("Clients");
  await (await attendre(d, "Aller à Clients")).click();
  const ligne = By.xpath(`//table//td//strong[normalize-space(.)=${JSON.stringify(nom)}]`);
  const ouverte = async () => (await d.findElements(By.css(`.tiroir ${classe("fiche-contact")}`))).length > 0;
  await d.wait(
    async () => {
      if (await ouverte()) return true;
      const [cible] = await d.findElements(ligne);
      // the list is drawn hidden until the page's figures are there
      if (!cible || !(await cible.isDisplayed())) return false;
      try {
        await cible.click();
      } catch (e) {
        // the sheet opened by the click before may already cover the row
        if ((e as Error).name !== "ElementClickInterceptedError" && (e as Error).name !== "StaleElementReferenceError") throw e;
      }
      return ouverte();
    },
    20_000,
    `la fiche de ${nom} ne s'ouvre pas`,
  );
}
