// Shared steps of the end-to-end tests that work inside the seed's firm Pelvarin as its admin Camille.
import { By, Key, type WebDriver } from "selenium-webdriver";
import { MOT_DE_PASSE_GRAINES } from "./service";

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
  const carte = await d.wait(async () => (await d.findElements(By.css("button.carte-entreprise")))[0], 10_000, "pas de choix d'entreprise");
  await carte.click();
  await d.wait(async () => (await d.findElements(By.css(".espace-travail .barre-applis"))).length > 0, 10_000, "l'écran principal ne vient pas");
}

/** The input of the form field labelled `libelle`. */
export const champ = (libelle: string) => By.xpath(`//label[span[normalize-space(.)=${JSON.stringify(libelle)}]]/input`);

/** Opens a page through the global search (Ctrl+K). */
export async function allerA(d: WebDriver, page: string): Promise<void> {
  await d.actions().keyDown(Key.CONTROL).sendKeys("k").keyUp(Key.CONTROL).perform();
  const recherche = await d.wait(async () => (await d.findElements(By.css(".recherche-champ input")))[0], 5_000);
  await recherche.sendKeys(page);
  await (await attendre(d, `Aller à ${page}`)).click();
}
