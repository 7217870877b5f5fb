// The products page of a firm with more articles than one answer of the service holds (1,000 rows):
// every article is counted and paged, in the list and in the photo cards, the register draws their
// tiles a slice at a time, and the pages hold in both window sizes.
import { describe, expect, it } from "vitest";
import { By, type WebDriver } from "selenium-webdriver";
import { classe, verifierAuxDeuxTailles } from "./outils/miseEnPage";
import { allerA, dansPelvarin, ouvrirAppli } from "./outils/pelvarin";
import { commeService } from "./outils/service";

const PELVARIN = "e1000000-0000-4000-8000-000000000001";
const NOMBRE = 1234;

const vestrio = dansPelvarin();

// French grouping puts a narrow no-break space inside the figures: compared without blanks
const sansBlancsDe = async (d: WebDriver, ou: By) =>
  (
    await d.findElement(ou).then(
      (e) => e.getText(),
      () => "",
    )
  ).replace(/\s/g, "");
const sansBlancs = (d: WebDriver, css: string) => sansBlancsDe(d, By.css(css));

// The seed's articles and NOMBRE more, added once for the file's cases: the firm's count of articles.
let ajout: Promise<number> | null = null;
function ajouterArticles(): Promise<number> {
  ajout ??= (async () => {
    const avant = (await commeService(`/rest/v1/produits?select=id&entreprise_id=eq.${PELVARIN}`)) as unknown[];
    await commeService(
      "/rest/v1/produits",
      "POST",
      Array.from({ length: NOMBRE }, (_, i) => ({
        entreprise_id: PELVARIN,
        type: "produit",
        unite: "pièce",
        nom: `Article ${String(i).padStart(4, "0")}`,
        reference: `A-${i}`,
        categorie: i % 3 === 0 ? "Bougies" : "Savons",
        prix_ht: 10 + (i % 7),
        tva: 20,
        seuil_alerte: i % 50 === 0 ? 3 : null,
      })),
    );
    return avant.length + NOMBRE;
  })();
  return ajout;
}

describe("une firme de plus de mille articles", () => {
  it("la liste et les cartes photo des produits comptent et paginent chacun d'eux", async () => {
    const d = vestrio.driver;
    await allerA(d, "Produits");
    await d.wait(
      async () => (await d.findElements(By.css(".tableau-compte"))).length > 0,
      30_000,
      "la liste des produits ne s'affiche pas",
    );
    await verifierAuxDeuxTailles(d, "produits de la graine");
    const total = await ajouterArticles();
    await allerA(d, "Produits");
    await d.wait(
      async () => (await sansBlancs(d, ".tableau-compte")) === `${total}articles`,
      30_000,
      "la liste ne compte pas tous les produits",
    );
    expect(await sansBlancs(d, ".tableau-pied span")).toBe(`1–100sur${total}`);
    // the chips counted afresh, the cached counts of the seed's chips gone
    const tout = By.xpath('//button[starts-with(normalize-space(.), "Tout ·")]');
    await d.wait(async () => (await sansBlancsDe(d, tout)) === `Tout·${total}`, 30_000, "la puce « Tout » ne compte pas tous les produits");
    await verifierAuxDeuxTailles(d, "produits nombreux");
    await d.executeScript("document.querySelector('.tableau-pied').scrollIntoView({ block: 'end' });");
    await verifierAuxDeuxTailles(d, "produits nombreux, bas de la liste");

    await (await d.findElement(By.xpath('//*[@role="tab"][normalize-space(.)="Photos"]'))).click();
    await d.wait(
      async () => (await sansBlancs(d, ".tableau-pied span")) === `120sur${total}`,
      30_000,
      "les cartes ne comptent pas tous les produits",
    );
    await verifierAuxDeuxTailles(d, "produits nombreux en photos");
    await (await d.findElement(By.xpath('//*[@role="tab"][normalize-space(.)="Liste"]'))).click();
    await d.wait(async () => (await sansBlancs(d, ".tableau-pied span")) === `1–100sur${total}`, 30_000, "la liste ne revient pas");
  });

  it("la caisse dessine les tuiles de ses articles par tranches, la suivante en défilant, et sa recherche les trouve tous", async () => {
    const d = vestrio.driver;
    const total = await ajouterArticles();
    await ouvrirAppli(d, "caisse", "Caisse");
    const tuiles = async () => (await d.findElements(By.css(`${classe("grille")} > button`))).length;
    // « Montant libre », then the first slices of the catalogue, as many as the screen shows: far from all
    await d.wait(async () => (await tuiles()) > 60, 30_000, "la caisse ne dessine pas sa première tranche de tuiles");
    const dessinees = await tuiles();
    expect(dessinees).toBeLessThan(total / 4);
    await verifierAuxDeuxTailles(d, "caisse, catalogue nombreux");
    await d.executeScript(`document.querySelector('${classe("grille")} > button:last-of-type').scrollIntoView({ block: "end" });`);
    await d.wait(async () => (await tuiles()) > dessinees, 10_000, "la caisse ne dessine pas la tranche suivante en défilant");
    await verifierAuxDeuxTailles(d, "caisse, catalogue nombreux, tranche suivante");
    await (await d.findElement(By.css('input[aria-label="Rechercher un article, une prestation"]'))).sendKeys("article 1233");
    await d.wait(async () => (await tuiles()) === 2, 10_000, "la recherche ne trouve pas le dernier article");
    expect(await (await d.findElement(By.css(`${classe("grille")} > button:last-of-type`))).getText()).toContain("Article 1233");
  });
});
