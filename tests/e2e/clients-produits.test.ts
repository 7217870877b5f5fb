// Customers and products in the real program, against the local stand-in and its seed (Camille,
// admin of Pelvarin): a customers file imported shows its rows; a product with a variant gets a stock
// movement, and its stock and low-stock mark follow; a price typed in French reopens in French.
import { describe, expect, it } from "vitest";
import { By, Key } from "selenium-webdriver";
import { verifierMiseEnPage } from "./outils/miseEnPage";
import { allerA, attendre, champ, dansPelvarin, importerCsv } from "./outils/pelvarin";

const vestrio = dansPelvarin();

describe("clients et produits", () => {
  it("un fichier de clients importé montre ses lignes", async () => {
    const d = vestrio.driver;
    await allerA(d, "Clients");
    await importerCsv(
      d,
      "Importer des clients (CSV)",
      "clients.csv",
      "\uFEFFPrénom;Nom;E-mail;Étiquettes\nIrène;Vasseur;irene@exemple.test;vip\nOdile;Garnier;odile@exemple.test;\n",
    );
    await (await attendre(d, "Importer 2 clients")).click();
    await attendre(d, "Import terminé");
    await verifierMiseEnPage(d, "import de clients terminé");
    await (await attendre(d, "Terminé")).click();
    await attendre(d, "Irène Vasseur");
    await attendre(d, "Odile Garnier");
  });

  it("un produit avec une variante : une sortie de stock le fait passer en stock bas", async () => {
    const d = vestrio.driver;
    await allerA(d, "Produits");
    await (await attendre(d, "Ajouter")).click();
    await attendre(d, "Enregistrer");
    await verifierMiseEnPage(d, "nouvel article");
    await (await d.findElement(champ("Nom"))).sendKeys("Bougie de test");
    await (await d.findElement(champ("Stock de départ"))).sendKeys("5");
    await (await d.findElement(champ("Alerte sous"))).sendKeys("3");
    await (await attendre(d, "Enregistrer")).click();
    await d.wait(async () => (await d.findElements(By.css("[role=dialog]"))).length === 0, 10_000, "la fiche ne se ferme pas");
    await (await d.wait(async () => (await d.findElements(By.xpath('//td[normalize-space(.)="Bougie de test"]')))[0], 10_000)).click();
    await attendre(d, "5 pièces");
    await (await attendre(d, "Ajouter une variante")).click();
    await attendre(d, "1 variante · stock des variantes : 0");
    await verifierMiseEnPage(d, "article avec une variante");
    await (await attendre(d, "− Sortie")).click();
    await (await d.findElement(champ("Quantité"))).sendKeys("3");
    await (await attendre(d, "Valider")).click();
    await attendre(d, "2 pièces");
    await attendre(d, "Stock bas");
  });

  it("un prix tapé « 6,50 » se rouvre en « 6,50 »", async () => {
    const d = vestrio.driver;
    // the drawer of the article before is left open: Escape closes it
    await d.actions().sendKeys(Key.ESCAPE).perform();
    await d.wait(async () => (await d.findElements(By.css("[role=dialog]"))).length === 0, 10_000, "la fiche d'avant ne se ferme pas");
    await (await attendre(d, "Ajouter")).click();
    await (await d.findElement(champ("Nom"))).sendKeys("Savon au miel");
    await (await d.findElement(champ("Prix de vente HT (€)"))).sendKeys("6,50");
    await (await attendre(d, "Enregistrer")).click();
    await d.wait(async () => (await d.findElements(By.css("[role=dialog]"))).length === 0, 10_000, "la fiche ne se ferme pas");
    await (await d.wait(async () => (await d.findElements(By.xpath('//td[normalize-space(.)="Savon au miel"]')))[0], 10_000)).click();
    const prix = await d.wait(async () => (await d.findElements(champ("Prix de vente HT (€)")))[0], 10_000, "la fiche ne se rouvre pas");
    expect(await prix.getAttribute("value")).toBe("6,50");
  });
});
