// Shared steps of the end-to-end tests that work inside the seed's firm Pelvarin as its admin Camille.
import { afterAll, beforeAll } from "vitest";
import { By, Key, type WebDriver } from "selenium-webdriver";
import { demarrerServiceLocal, MOT_DE_PASSE_GRAINES, type ServiceLocal } from "./service";
import { classe, verifierMiseEnPage } from "./miseEnPage";
import { demarrerVestrio, type OptionsVestrio, type SessionVestrio } from "./vestrio";

export function texte(contenu: string) {
  return By.xpath(`//*[not(self::script)][normalize-space(.)=${JSON.stringify(contenu)}]`);
}

export async function attendre(driver: WebDriver, contenu: string, delai = 10_000) {
  return driver.wait(async () => (await driver.findElements(texte(contenu)))[0], delai, `« ${contenu} » n'apparaît pas`);
}

// From a first start: skips the tour, signs in as Camille, opens Pelvarin and waits for its main screen.
export async function ouvrirPelvarin(d: WebDriver): Promise<void> {
  await d.wait(async () => (await d.findElements(By.css("[data-testid=presentation]"))).length > 0, 15_000);
  await (await attendre(d, "Passer")).click();
  await attendre(d, "Content de te revoir");
  await (await d.findElement(By.css('input[name="email"]'))).sendKeys("camille@pelvarin.test");
  await (await d.findElement(By.css('input[name="mot-de-passe"]'))).sendKeys(MOT_DE_PASSE_GRAINES);
  await (await d.findElement(By.css("button[type=submit]"))).click();
  const carte = await d.wait(async () => (await d.findElements(By.css(`button${classe("carte-entreprise")}`)))[0], 10_000, "pas de choix d'entreprise");
  await verifierMiseEnPage(d, "choix d'entreprise");
  await carte.click();
  await d.wait(async () => (await d.findElements(By.css(`${classe("espace-travail")} nav[aria-label="Applications"]`))).length > 0, 10_000, "l'écran principal ne vient pas");
  await verifierMiseEnPage(d, "écran principal");
}

/** The input of the form field labelled `libelle`. */
export const champ = (libelle: string) => By.xpath(`//label[span[normalize-space(.)=${JSON.stringify(libelle)}]]/input`);

/** Opens a page through the global search (Ctrl+K) and waits until it shows. */
export async function allerA(d: WebDriver, page: string): Promise<void> {
  await d.actions().keyDown(Key.CONTROL).sendKeys("k").keyUp(Key.CONTROL).perform();
  const recherche = await d.wait(async () => (await d.findElements(By.css(`${classe("recherche-champ")} input`)))[0], 5_000);
  await recherche.sendKeys(page);
  await (await attendre(d, `Aller à ${page}`)).click();
  // The page before may stay on screen while the new one loads: wait for the new one's title, so that
  // no click lands on the page being left.
  const titre = By.xpath(`//header[contains(@class,"page-tete")]//h1[normalize-space(.)=${JSON.stringify(page)}]`);
  await d.wait(async () => {
    for (const e of await d.findElements(titre)) if (await e.isDisplayed().catch(() => false)) return true;
    return false;
  }, 10_000, `la page « ${page} » ne s'ouvre pas`);
  await verifierMiseEnPage(d, `page ${page}`);
}

/**
 * Opens the CSV import of the page on screen through its menu entry `entree`, then gives the dialog a
 * file as if it had been picked. A click made while the page is still settling can be lost: the menu
 * and its entry are asked for until the dialog shows.
 */
export async function importerCsv(d: WebDriver, entree: string, nom: string, contenu: string): Promise<void> {
  await d.wait(async () => {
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
  }, 20_000, "la fenêtre d'import ne s'ouvre pas");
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

/**
 * For the tests of one file: the stand-in with its seed, and the program open on Pelvarin as Camille,
 * started before the first test (with the options that `options` gives then) and stopped after the last.
 */
export function dansPelvarin(options: () => OptionsVestrio = () => ({})): { readonly driver: WebDriver } {
  let service: ServiceLocal | undefined;
  let vestrio: SessionVestrio | undefined;
  beforeAll(async () => {
    service = await demarrerServiceLocal();
    vestrio = await demarrerVestrio(options());
    await ouvrirPelvarin(vestrio.driver);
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
