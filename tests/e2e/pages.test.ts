// The wiki in the real program, against the local stand-in and its seed (Camille, admin of Pelvarin):
// a "/" typed in a block opens the block menu, its query filters it and the keys pick a heading; a
// block dragged by its handle above another moves there (Escape while dragging leaves the order alone);
// after a reload the page shows its blocks in the order saved. The arrows leave a block from its first
// or last line as shown, a long paragraph's wrapped lines counted. A table's block menu takes off its
// last row, then its last column.
import { describe, expect, it } from "vitest";
import { By, Key, type WebDriver, type WebElement } from "selenium-webdriver";
import { classe, verifierMiseEnPage } from "./outils/miseEnPage";
import { choisirDansMenu } from "./outils/menus";
import { attendre, dansPelvarin } from "./outils/pelvarin";

const vestrio = dansPelvarin();
const MENU = By.css('[role="listbox"][aria-label="Choisir un bloc"]');
const LIGNES = By.css("article [data-bloc]");
const POIGNEE = By.css('button[title="Glisser pour déplacer · cliquer pour le menu"]');
const ENREGISTRE = By.xpath('//*[@aria-label="Enregistrement de la page"][normalize-space(.)="Enregistré"]');

async function taille(d: WebDriver, largeur: number, hauteur: number) {
  await d.manage().window().setRect({ width: largeur, height: hauteur });
  await d.wait(
    async () => ((await d.executeScript("return window.innerWidth;")) as number) === largeur,
    10_000,
    "la fenêtre ne change pas de taille",
  );
}

/** Checks the layout (and saves a screenshot with VESTRIO_CAPTURES), the window's size in the name. */
async function regarder(d: WebDriver, ou: string) {
  const [largeur, hauteur] = (await d.executeScript("return [window.innerWidth, window.innerHeight];")) as number[];
  await verifierMiseEnPage(d, `${ou} ${largeur}×${hauteur}`);
}

async function ouvrirPages(d: WebDriver, attendu: string) {
  await (await d.findElement(By.css(`${classe("barre-applis")} button[data-appli=pages]`))).click();
  await attendre(d, attendu, 15_000);
}

async function textes(d: WebDriver): Promise<string[]> {
  return (await d.executeScript(`return [...document.querySelectorAll("article [data-bloc] textarea")].map((z) => z.value);`)) as string[];
}

/** Presses the handle of line `de` and moves the pointer into the top quarter of line `sur`, the button held. */
async function glisserSur(d: WebDriver, de: number, sur: number): Promise<void> {
  const lignes = await d.findElements(LIGNES);
  const source = lignes[de];
  // the gutter shows on the line being written in (and under the pointer)
  await (await source.findElement(By.css("textarea"))).click();
  const poignee = await source.findElement(POIGNEE);
  await d.wait(async () => poignee.isDisplayed(), 5_000, "la poignée du bloc ne s'affiche pas");
  const { height } = await lignes[sur].getRect();
  await d
    .actions()
    .move({ origin: poignee })
    .press()
    .move({ origin: poignee, y: -6, duration: 50 })
    .move({ origin: lignes[sur], y: -Math.floor(height / 4), duration: 200 })
    .perform();
  await d.wait(
    async () => (await lignes[sur].getAttribute("data-depot")) === "avant",
    5_000,
    "la ligne de dépôt ne s'affiche pas au-dessus du bloc visé",
  );
}

const blocActif = (d: WebDriver): Promise<WebElement> => d.switchTo().activeElement();

describe("les pages", () => {
  it("« / » choisit un titre, un bloc glissé au-dessus d'un autre y reste après rechargement", async () => {
    const d = vestrio.driver;
    await taille(d, 1320, 860);
    await ouvrirPages(d, "Procédure d'expédition");
    await (await d.findElement(By.xpath('//button[normalize-space(.)="Nouvelle page"]'))).click();
    await d.wait(
      async () =>
        d.executeScript(`const z = document.activeElement;
      return z?.getAttribute("aria-label") === "Titre de la page" && z.value === "";`),
      10_000,
      "la nouvelle page ne s'ouvre pas le curseur dans son titre",
    );
    await (await blocActif(d)).sendKeys("Essai des blocs", Key.ENTER);
    await (await blocActif(d)).sendKeys("Premier paragraphe", Key.ENTER);
    await (await blocActif(d)).sendKeys("/");
    const menu = await d.wait(async () => (await d.findElements(MENU))[0], 5_000, "le menu « / » ne s'ouvre pas");
    expect(await menu.findElements(By.css('[role="option"]'))).toHaveLength(13);
    await (await blocActif(d)).sendKeys("tit");
    await d.wait(async () => (await menu.findElements(By.css('[role="option"]'))).length === 3, 5_000, "la requête ne filtre pas le menu");
    expect(await menu.getText()).toContain("Résultats");
    for (const [largeur, hauteur] of [
      [1040, 680],
      [1320, 860],
    ]) {
      await taille(d, largeur, hauteur);
      await regarder(d, "pages-menu-barre");
    }
    await (await blocActif(d)).sendKeys(Key.ARROW_DOWN, Key.ENTER);
    await d.wait(async () => (await d.findElements(MENU)).length === 0, 5_000, "le menu « / » reste ouvert");
    const tete = await blocActif(d);
    expect(await tete.getAttribute("placeholder")).toBe("Titre 2");
    await tete.sendKeys("Grand titre");
    await d.wait(async () => (await d.findElements(ENREGISTRE)).length > 0, 10_000, "la page n'est pas enregistrée");
    expect(await textes(d)).toEqual(["Premier paragraphe", "Grand titre"]);

    await glisserSur(d, 1, 0);
    await regarder(d, "pages-glisser");
    await d.actions().release().perform();
    await d.wait(async () => (await textes(d))[0] === "Grand titre", 5_000, "le bloc glissé ne passe pas au-dessus");
    expect(await textes(d)).toEqual(["Grand titre", "Premier paragraphe"]);

    await taille(d, 1040, 680);
    await glisserSur(d, 1, 0);
    await regarder(d, "pages-glisser");
    await d.actions().keyDown(Key.ESCAPE).keyUp(Key.ESCAPE).release().perform();
    await d.wait(async () => (await d.findElements(By.css("[data-depot]"))).length === 0, 5_000, "Échap n'arrête pas le glissement");
    expect(await textes(d)).toEqual(["Grand titre", "Premier paragraphe"]);
    await d.wait(async () => (await d.findElements(ENREGISTRE)).length > 0, 10_000, "la page n'est pas enregistrée");

    await d.navigate().refresh();
    await d.wait(
      async () => (await d.findElements(By.css(`${classe("barre-applis")} button[data-appli=pages]`))).length > 0,
      20_000,
      "l'écran principal ne revient pas",
    );
    await ouvrirPages(d, "Essai des blocs");
    await d.wait(async () => (await textes(d)).length === 2, 10_000, "la page ne montre pas ses blocs");
    expect(await textes(d)).toEqual(["Grand titre", "Premier paragraphe"]);
    const types = await Promise.all((await d.findElements(LIGNES)).map((l) => l.getAttribute("data-bloc")));
    expect(types).toEqual(["titre2", "texte"]);
  });

  it("les flèches passent d'un bloc à l'autre depuis la première ou la dernière ligne affichée", async () => {
    const d = vestrio.driver;
    const placer = (i: number, position: number) =>
      d.executeScript(
        `const z = document.querySelectorAll("article [data-bloc] textarea")[arguments[0]]; z.focus(); ` +
          `z.setSelectionRange(arguments[1], arguments[1]);`,
        i,
        position,
      );
    const curseur = () =>
      d.executeScript(
        `const z = document.activeElement;
      return [z.getAttribute("aria-label") === "Titre de la page" ? "titre" : ` +
          `[...document.querySelectorAll("article [data-bloc] textarea")].indexOf(z), z.selectionStart];`,
      );
    await placer(1, 3);
    await (await blocActif(d)).sendKeys(Key.ARROW_UP);
    expect(await curseur()).toEqual([0, "Grand titre".length]);
    await (await blocActif(d)).sendKeys(Key.ARROW_UP);
    expect(await curseur()).toEqual(["titre", "Essai des blocs".length]);
    await placer(0, 4);
    await (await blocActif(d)).sendKeys(Key.ARROW_DOWN);
    expect(await curseur()).toEqual([1, 0]);

    const long = " et encore un bout de phrase".repeat(12);
    await placer(1, "Premier paragraphe".length);
    await (await blocActif(d)).sendKeys(long);
    const fin = "Premier paragraphe".length + long.length;
    expect(await curseur()).toEqual([1, fin]);
    await (await blocActif(d)).sendKeys(Key.ARROW_UP);
    const [bloc, position] = (await curseur()) as [number, number];
    expect(bloc, "the up arrow on a wrapped line left the paragraph").toBe(1);
    expect(position).toBeLessThan(fin);
    await d.wait(async () => (await d.findElements(ENREGISTRE)).length > 0, 10_000, "la page n'est pas enregistrée");
  });

  it("le menu d'un tableau lui retire sa dernière ligne, puis sa dernière colonne", async () => {
    const d = vestrio.driver;
    const tailleTableau = () =>
      d.executeScript(`const t = document.querySelector('article [data-bloc="tableau"] table');
      return t ? [t.rows.length, t.rows[0].cells.length] : null;`);
    await d.executeScript(
      `const z = [...document.querySelectorAll("article [data-bloc] textarea")].at(-1); z.focus(); ` +
        `z.setSelectionRange(z.value.length, z.value.length);`,
    );
    await (await blocActif(d)).sendKeys(Key.ENTER, "/tableau");
    const menu = await d.wait(async () => (await d.findElements(MENU))[0], 5_000, "le menu « / » ne s'ouvre pas");
    await d.wait(
      async () => (await menu.findElements(By.css('[role="option"]'))).length === 1,
      5_000,
      "la requête ne laisse pas le seul tableau",
    );
    await (await blocActif(d)).sendKeys(Key.ENTER);
    await d.wait(async () => (await tailleTableau()) !== null, 5_000, "le tableau ne se crée pas");
    expect(await tailleTableau()).toEqual([3, 3]);

    // the gutter and its handle show on the line being written in
    const cellule = By.css('article [data-bloc="tableau"] input');
    const poignee = By.css('article [data-bloc="tableau"] button[title="Glisser pour déplacer · cliquer pour le menu"]');
    const choisir = async (entree: string) => {
      await d.findElement(cellule).click();
      await choisirDansMenu(d, poignee, entree);
    };
    for (const [largeur, hauteur] of [
      [1320, 860],
      [1040, 680],
    ]) {
      await taille(d, largeur, hauteur);
      await d.findElement(cellule).click();
      await d.findElement(poignee).click();
      await d.wait(async () => (await d.findElements(By.css('[role="menu"]'))).length > 0, 5_000, "le menu du bloc ne s'ouvre pas");
      await regarder(d, "pages-menu-tableau");
      await d.actions().sendKeys(Key.ESCAPE).perform();
      await d.wait(async () => (await d.findElements(By.css('[role="menu"]'))).length === 0, 5_000, "Échap ne ferme pas le menu du bloc");
    }
    await choisir("Retirer la dernière ligne");
    await d.wait(async () => JSON.stringify(await tailleTableau()) === "[2,3]", 5_000, "la dernière ligne reste");
    await choisir("Retirer la dernière colonne");
    await d.wait(async () => JSON.stringify(await tailleTableau()) === "[2,2]", 5_000, "la dernière colonne reste");
    await d.wait(async () => (await d.findElements(ENREGISTRE)).length > 0, 10_000, "la page n'est pas enregistrée");
  });
});
