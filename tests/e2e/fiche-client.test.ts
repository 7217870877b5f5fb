// A customer's sheet in the real program, against the local stand-in and its seed (Camille, admin of
// Pelvarin): a note and a tag added on the sheet show on it, and the tag shows in the list.
import { describe, it } from "vitest";
import { By, Key, type WebDriver } from "selenium-webdriver";
import { verifierMiseEnPage } from "./outils/miseEnPage";
import { attendre, dansPelvarin, ouvrirFicheClient } from "./outils/pelvarin";

const vestrio = dansPelvarin();

const premier = (d: WebDriver, selecteur: By, message: string) => d.wait(async () => (await d.findElements(selecteur))[0], 10_000, message);

describe("fiche d'un client", () => {
  it("une note et une étiquette ajoutées sur la fiche s'y affichent, et l'étiquette dans la liste", async () => {
    const d = vestrio.driver;
    await ouvrirFicheClient(d, "Julie Bernard");
    await verifierMiseEnPage(d, "fiche client");

    const note = await premier(
      d,
      By.css('.tiroir textarea[placeholder="Ajouter une note (appel, préférence, nom de l\'animal…)"]'),
      "pas de champ de note",
    );
    await note.sendKeys("Préfère les bougies au figuier");
    await (await attendre(d, "Ajouter la note")).click();
    await premier(
      d,
      By.xpath('//li[contains(@class,"activite-ligne")][.//p[normalize-space(.)="Préfère les bougies au figuier"]]'),
      "la note n'apparaît pas",
    );

    const etiquette = await d.findElement(By.css('.tiroir input[placeholder="Ajouter une étiquette (ex. VIP)"]'));
    await etiquette.sendKeys("  Noël 2026 ", Key.ENTER);
    await premier(d, By.css('.tiroir button[aria-label="Retirer Noël 2026"]'), "l'étiquette n'apparaît pas sur la fiche");
    await verifierMiseEnPage(d, "fiche client, note et étiquette ajoutées");

    await (await d.findElement(By.css(".tiroir-tete button[aria-label=Fermer]"))).click();
    await d.wait(async () => (await d.findElements(By.css(".tiroir"))).length === 0, 10_000, "la fiche ne se ferme pas");
    await premier(
      d,
      By.xpath('//tr[.//strong[normalize-space(.)="Julie Bernard"]]//span[@class="badge"][normalize-space(.)="Noël 2026"]'),
      "l'étiquette n'apparaît pas dans la liste",
    );
  });
});
