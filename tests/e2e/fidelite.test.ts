// The loyalty card in the real program: with a rule of one visit for a reward and an appointment
// of Julie's marked done, her sheet offers the reward; given there, it is written once and the
// loyalty page's journal shows it.
import { describe, expect, it } from "vitest";
import { By, type WebDriver } from "selenium-webdriver";
import { confirmerDialogue } from "./outils/dialogues";
import { classe, verifierAuxDeuxTailles } from "./outils/miseEnPage";
import { attendre, dansPelvarin, ouvrirFicheClient } from "./outils/pelvarin";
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

    await ouvrirFicheClient(d, "Julie Bernard");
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

  it("l'onglet « Retours » montre les clients à relancer, pas la carte", async () => {
    const d = vestrio.driver;
    const camille = (await connecter("camille@pelvarin.test", MOT_DE_PASSE_GRAINES))!;
    await camille.rest("/rest/v1/evenements", "POST", {
      entreprise_id: PELVARIN,
      titre: "Bain",
      type: "rdv",
      statut: "fait",
      contact_id: JULIE,
      debut: new Date(Date.now() - 200 * 86_400_000).toISOString(),
    });
    await ouvrirFidelite(d);
    await (
      await premier(d, By.xpath('//nav[contains(@class,"entete-onglets")]//button[normalize-space(.)="Retours"]'), "pas d'onglet Retours")
    ).click();
    await d.wait(
      async () => (await d.findElements(By.xpath('//*[starts-with(normalize-space(.), "Plus venus depuis")]'))).length > 0,
      10_000,
      "l'onglet Retours ne montre pas les clients à relancer",
    );
    expect(await d.findElements(By.xpath('//*[normalize-space(.)="Clients sur la carte"]'))).toEqual([]);
    await verifierAuxDeuxTailles(d, "fidelite-retours");
  });
});
