// The loyalty card in the real program: with a rule of one visit for a reward and an appointment
// of Julie's marked done, her sheet offers the reward; given there, it is written once and the
// loyalty page's journal shows it.
import { describe, expect, it } from "vitest";
import { By, Key, type WebDriver } from "selenium-webdriver";
import { confirmerDialogue } from "./outils/dialogues";
import { classe, verifierAuxDeuxTailles } from "./outils/miseEnPage";
import { attendre, dansPelvarin } from "./outils/pelvarin";
import { connecter, MOT_DE_PASSE_GRAINES } from "./outils/service";

const vestrio = dansPelvarin();
const PELVARIN = "e1000000-0000-4000-8000-000000000001";
const JULIE = "f1000000-0000-4000-8000-000000000001";

const premier = (d: WebDriver, selecteur: By, message: string) => d.wait(async () => (await d.findElements(selecteur))[0], 10_000, message);

async function ouvrirFidelite(d: WebDriver) {
  await (await d.findElement(By.css(`${classe("barre-applis")} button[data-appli=fidelite]`))).click();
  await premier(
    d,
    By.xpath('//header[contains(@class,"page-tete")]//h1[normalize-space(.)="Fidélité"]'),
    "la page Fidélité ne s'ouvre pas",
  );
}

describe("la carte de fidélité", () => {
  it("la récompense de Julie se donne depuis sa fiche, une fois, et le journal la montre", async () => {
    const d = vestrio.driver;
    const camille = (await connecter("camille@pelvarin.test", MOT_DE_PASSE_GRAINES))!;
    await ouvrirFidelite(d);
    await attendre(d, "1. Choisis ta règle");
    await verifierAuxDeuxTailles(d, "fidelite-demarrage");

    await camille.rest("/rest/v1/fidelite_reglages", "POST", {
      entreprise_id: PELVARIN,
      passages_requis: 1,
      recompense_passages: "Un soin offert",
    });
    await camille.rest("/rest/v1/evenements", "POST", {
      entreprise_id: PELVARIN,
      titre: "Coupe",
      type: "rdv",
      statut: "fait",
      contact_id: JULIE,
      debut: new Date(Date.now() - 86_400_000).toISOString(),
    });
    await attendre(d, "Clients sur la carte");
    await attendre(d, "1 passages = Un soin offert");
    await verifierAuxDeuxTailles(d, "fidelite-carte");

    await d.actions().keyDown(Key.CONTROL).sendKeys("k").keyUp(Key.CONTROL).perform();
    await (await premier(d, By.css(`${classe("recherche-champ")} input`), "pas de recherche")).sendKeys("Clients");
    await (await attendre(d, "Aller à Clients")).click();
    const ligne = By.xpath('//table//td//strong[normalize-space(.)="Julie Bernard"]');
    await d.wait(
      async () => {
        await (await premier(d, ligne, "Julie Bernard n'est pas dans la liste")).click();
        return (await d.findElements(By.css(`.tiroir ${classe("fiche-contact")}`))).length > 0;
      },
      20_000,
      "la fiche ne s'ouvre pas",
    );
    await (
      await premier(
        d,
        By.xpath('//div[contains(@class,"tiroir")]//button[normalize-space(.)="Utiliser la récompense"]'),
        "pas de récompense à donner",
      )
    ).click();
    await confirmerDialogue(d);
    await attendre(d, "Récompense notée pour Julie Bernard");
    await attendre(d, "encore 1 passage");
    await verifierAuxDeuxTailles(d, "fidelite-fiche-client");
    const utilisations = (await camille.rest(`/rest/v1/fidelite_utilisations?contact_id=eq.${JULIE}&select=points,recompense`)) as Record<
      string,
      unknown
    >[];
    expect(utilisations).toEqual([{ points: 1, recompense: "Un soin offert" }]);

    await (await d.findElement(By.css(".tiroir-tete button[aria-label=Fermer]"))).click();
    await ouvrirFidelite(d);
    await (
      await premier(d, By.xpath('//nav[contains(@class,"entete-onglets")]//button[normalize-space(.)="Journal"]'), "pas d'onglet Journal")
    ).click();
    await attendre(d, "Récompense utilisée");
    await verifierAuxDeuxTailles(d, "fidelite-journal");
  });
});
