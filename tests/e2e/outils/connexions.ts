// The connections page's steps: a service's card in the catalogue, its dialog found by its title,
// the dialog's footer buttons, and closing it.
import { By, type WebDriver, type WebElement } from "selenium-webdriver";

const SERVICES = By.css('ul[aria-label="Services"] > li > button');

/** The names on the catalogue's cards, in their order. */
export const nomsDesCartes = async (d: WebDriver) =>
  Promise.all((await d.findElements(SERVICES)).map(async (b) => (await b.findElement(By.css("strong"))).getText()));

/** The card of the service named `nom`, once it shows. */
export async function carte(d: WebDriver, nom: string): Promise<WebElement> {
  const trouvee = await d.wait(
    async () => {
      for (const b of await d.findElements(SERVICES)) if ((await (await b.findElement(By.css("strong"))).getText()) === nom) return b;
      return undefined;
    },
    10_000,
    `pas de carte « ${nom} »`,
  );
  return trouvee as WebElement;
}

/** The dialog titled `titre`, once it shows. */
export async function dialogue(d: WebDriver, titre: string): Promise<WebElement> {
  return d.wait(
    async () => (await d.findElements(By.xpath(`//div[@role="dialog"][.//h2[normalize-space(.)=${JSON.stringify(titre)}]]`)))[0],
    10_000,
    `le dialogue « ${titre} » ne vient pas`,
  );
}

export const boutonsDuPied = async (fiche: WebElement) =>
  Promise.all((await fiche.findElements(By.css("footer button"))).map((b) => b.getText()));

/** The dialog's footer button named `nom`. */
export const boutonDuPied = (fiche: WebElement, nom: string) =>
  fiche.findElement(By.xpath(`.//footer//button[normalize-space(.)=${JSON.stringify(nom)}]`));

/** Closes the dialog with its "Fermer" button and waits until no dialog is left. */
export async function fermer(d: WebDriver, fiche: WebElement): Promise<void> {
  await (await boutonDuPied(fiche, "Fermer")).click();
  await d.wait(async () => (await d.findElements(By.css('div[role="dialog"]'))).length === 0, 5_000, "le dialogue reste ouvert");
}
