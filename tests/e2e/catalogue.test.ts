// The catalogue in the real program, against the local stand-in and its seed (Camille, admin of
// Pelvarin, whose catalogue holds "Baume lavande 50 ml" and a low "Coffret de Noël", both sold this
// month): the figures and the stock to watch, a products file imported from the page, a variant
// edited in place, the stock history, and an archived article.
import { describe, it } from "vitest";
import { By, Key, type WebDriver } from "selenium-webdriver";
import { classe, verifierAuxDeuxTailles, verifierMiseEnPage } from "./outils/miseEnPage";
import { choisirDansMenu } from "./outils/menus";
import { allerA, attendre, dansPelvarin, importerCsv } from "./outils/pelvarin";

const vestrio = dansPelvarin();

/** A button of the open dialogs (the pages kept in other tabs may show the same words). */
const boutonFenetre = (d: WebDriver, nom: string) =>
  d.wait(
    async () => (await d.findElements(By.xpath(`//*[@role="dialog"]//button[normalize-space(.)=${JSON.stringify(nom)}]`)))[0],
    10_000,
    `pas de bouton « ${nom} »`,
  );
const fermee = (d: WebDriver) =>
  d.wait(async () => (await d.findElements(By.css("[role=dialog]"))).length === 0, 10_000, "la fenêtre ne se ferme pas");

async function ouvrirArticle(d: WebDriver, nom: string) {
  const cellule = await d.wait(
    async () => (await d.findElements(By.xpath(`//td//strong[normalize-space(.)=${JSON.stringify(nom)}]`)))[0],
    10_000,
    `${nom} n'est pas listé`,
  );
  await cellule.click();
  await d.wait(async () => (await d.findElements(By.css("[role=dialog] h2"))).length > 0, 10_000);
  await verifierMiseEnPage(d, `fiche ${nom}`);
}

/** The cells of the history table, row by row, from the motive on. */
async function historique(d: WebDriver): Promise<string[][]> {
  const lignes = await d.findElements(By.css(`${classe("historique-stock")} tbody tr`));
  return Promise.all(
    lignes.map(async (l) =>
      Promise.all((await l.findElements(By.css("td"))).slice(1).map(async (c) => (await c.getText()).replace("\u2212", "-"))),
    ),
  );
}

describe("catalogue", () => {
  it("les chiffres et le stock à surveiller viennent du catalogue et des ventes du mois", async () => {
    const d = vestrio.driver;
    await allerA(d, "Produits");
    await attendre(d, "Vendus (30 j)");
    await attendre(d, "Stock à surveiller");
    await attendre(d, "Plus que 3 · alerte sous 5 · CN-26");
    // No article of the seed has a purchase price: its stock is not valued at the sale price.
    await attendre(d, "au prix d'achat · 2 produits sans prix d'achat");
    // The baume sold once at the register (15,00 €) and twice online (50,00 €), none of them priced per item.
    const baume = await d.wait(
      async () => (await d.findElements(By.xpath('//tr[.//strong[normalize-space(.)="Baume lavande 50 ml"]]')))[0],
      10_000,
    );
    await d.wait(
      async () => (await baume.getText()).replace(/\s/g, " ").includes("65,00 €"),
      10_000,
      "le CA (30 j) du baume n'est pas celui de ses ventes",
    );
    await verifierAuxDeuxTailles(d, "produits");
  });

  it("un fichier de produits importé depuis la page : un article ajouté, un autre mis à jour avec un mouvement d'inventaire", async () => {
    const d = vestrio.driver;
    await importerCsv(
      d,
      "Importer des produits (CSV)",
      "produits.csv",
      "\uFEFFNom;Référence;Prix TTC;TVA (%);Stock;Alerte sous\nBaume lavande 50 ml;bl-50;15,00;20;20;5\nSavon au miel;SM-1;6,00;20;8;2\n",
    );
    await (await attendre(d, "Importer 1 produit · mettre à jour 1")).click();
    await attendre(d, "Import terminé");
    await verifierMiseEnPage(d, "import de produits terminé");
    await (await boutonFenetre(d, "Terminé")).click();
    await fermee(d);
    await ouvrirArticle(d, "Savon au miel");
    await d.wait(async () => (await historique(d)).length === 1, 10_000, "pas de mouvement pour le savon");
    await (await boutonFenetre(d, "Annuler")).click();
    await fermee(d);
  });

  it("l'historique d'un article montre l'inventaire importé puis une sortie, avec le stock laissé", async () => {
    const d = vestrio.driver;
    await ouvrirArticle(d, "Baume lavande 50 ml");
    await attendre(d, "20 pièces");
    await (await boutonFenetre(d, "− Sortie")).click();
    await (
      await d.wait(async () => (await d.findElements(By.xpath('//label[span[normalize-space(.)="Quantité"]]/input')))[0], 5_000)
    ).sendKeys("4");
    await (await boutonFenetre(d, "Valider")).click();
    await attendre(d, "16 pièces");
    await d.wait(
      async () => {
        const h = await historique(d);
        return (
          JSON.stringify(h) ===
          JSON.stringify([
            ["Vente en boutique", "Camille Rivière", "-4", "16"],
            ["Inventaire (import CSV)", "Camille Rivière", "+6", "20"],
          ])
        );
      },
      10_000,
      "l'historique ne montre pas les deux mouvements",
    );
  });

  it("une variante ajoutée puis renommée sur place garde son nouveau nom", async () => {
    const d = vestrio.driver;
    await (await boutonFenetre(d, "Ajouter une variante")).click();
    const nom = await d.wait(async () => (await d.findElements(By.css('input[aria-label="Variante · Variante 1"]')))[0], 10_000);
    // The new row can be drawn again from the service between a driver's clear and the typing, which
    // puts its stored name back: the name is selected and typed over, as a user would, so the page sees it.
    await d.executeScript("arguments[0].select();", nom);
    await nom.sendKeys("Pot verre", Key.ENTER);
    const codeBarres = await d.wait(
      async () => (await d.findElements(By.css('input[aria-label="Code-barres · Pot verre"]')))[0],
      10_000,
      "le nom n'est pas enregistré",
    );
    await codeBarres.sendKeys("376 0001 234567", Key.ENTER);
    await (await boutonFenetre(d, "Annuler")).click();
    await fermee(d);
    await ouvrirArticle(d, "Baume lavande 50 ml");
    const relu = await d.wait(async () => (await d.findElements(By.css('input[aria-label="Code-barres · Pot verre"]')))[0], 10_000);
    await d.wait(async () => (await relu.getAttribute("value")) === "3760001234567", 10_000, "le code-barres n'est pas rangé sans espaces");
  });

  it("un article archivé reste au catalogue, marqué Archivé", async () => {
    const d = vestrio.driver;
    await choisirDansMenu(d, By.css('[role=dialog] footer button[title="Plus d\'actions"]'), "Archiver");
    await (await boutonFenetre(d, "Enregistrer")).click();
    await fermee(d);
    const ligne = await d.wait(
      async () => (await d.findElements(By.xpath('//tr[.//strong[normalize-space(.)="Baume lavande 50 ml"]]')))[0],
      10_000,
    );
    await d.wait(async () => (await ligne.getText()).includes("Archivé"), 10_000, "l'article n'est pas marqué archivé");
  });
});
