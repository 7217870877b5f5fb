// The steps the window benchmarks share: the first start's presentation passed and the sign-in form
// filled (the caller clicks its button, measured or not), and a page reached through Ctrl K.
import { Key, type WebDriver } from "selenium-webdriver";
import { attendre, texte } from "../outils/pelvarin";
import { preparerPage } from "./page";

export async function remplirConnexion(d: WebDriver, identifiants: { email: string; password: string }): Promise<void> {
  await preparerPage(d);
  await d.wait(async () => (await d.findElements({ css: "[data-testid=presentation]" })).length > 0, 15_000);
  await (await attendre(d, "Passer")).click();
  await attendre(d, "Content de te revoir");
  await (await d.findElement({ css: 'input[name="email"]' })).sendKeys(identifiants.email);
  await (await d.findElement({ css: 'input[name="mot-de-passe"]' })).sendKeys(identifiants.password);
}

/** Opens the search, types the page's name and gives the XPath of its "Aller à" entry. */
export async function ouvrirRecherche(d: WebDriver, page: string): Promise<string> {
  await d.actions().keyDown(Key.CONTROL).sendKeys("k").keyUp(Key.CONTROL).perform();
  const champ = await d.wait(async () => (await d.findElements({ css: "[class*=recherche-champ] input" }))[0], 5_000);
  await champ.sendKeys(page);
  await attendre(d, `Aller à ${page}`);
  return (texte(`Aller à ${page}`) as unknown as { value: string }).value;
}
