// The sales pipeline in the real program: a deal made for a customer, its quote made from the deal's
// drawer in the finance page, saved and accepted there; the service links the quote to the deal and
// wins it, and the board shows it in its won column, the list beside it. A card dragged onto another
// column moves there; a drag let go outside the columns leaves the card where it was, whole.
import { describe, expect, it } from "vitest";
import { By, type WebDriver, type WebElement } from "selenium-webdriver";
import { classe, verifierAuxDeuxTailles } from "./outils/miseEnPage";
import { attendre, dansPelvarin } from "./outils/pelvarin";
import { connecter, MOT_DE_PASSE_GRAINES } from "./outils/service";

const vestrio = dansPelvarin();
const TITRE = "Contrat fleurs mensuel";

const dialogue = (chemin: string) => By.xpath(`//*[@role="dialog"]${chemin}`);

async function cliquer(d: WebDriver, chemin: By, quoi: string) {
  await (await d.wait(async () => (await d.findElements(chemin))[0], 10_000, `pas de ${quoi}`)).click();
}
async function ouvrirSuivi(d: WebDriver) {
  const appli = By.css(`${classe("barre-applis")} button[data-appli=affaires]`);
  await (await d.wait(async () => (await d.findElements(appli))[0], 20_000, "pas de « Suivi commercial » dans la barre")).click();
  await d.wait(
    async () => {
      for (const e of await d.findElements(By.xpath('//header[contains(@class,"page-tete")]//h1[normalize-space(.)="Suivi commercial"]'))) {
        if (await e.isDisplayed().catch(() => false)) return true;
      }
      return false;
    },
    10_000,
    "le suivi commercial ne s'ouvre pas",
  );
}

/** Drags `source` through the page's own drag events, as the desktop's drag and drop delivers them: onto
 * `cible` and dropped there, or, without `cible`, let go outside any column. */
async function glisser(d: WebDriver, source: WebElement, cible?: WebElement) {
  await d.executeScript(
    `
    const [source, cible] = arguments;
    const transfert = new DataTransfer();
    const envoyer = (el, type) => {
      const r = el.getBoundingClientRect();
      el.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfert, ` +
      `clientX: r.left + r.width / 2, clientY: r.bottom - 2 }));
    };
    envoyer(source, "dragstart");
    if (cible) {
      envoyer(cible, "dragenter");
      envoyer(cible, "dragover");
      envoyer(cible, "drop");
    }
    envoyer(source, "dragend");`,
    source,
    cible,
  );
}

const carte = (titre: string) =>
  By.xpath(`//section[@aria-label]//button[@data-affaire][.//strong[normalize-space(.)=${JSON.stringify(titre)}]]`);

const bouton = (nom: string) => By.xpath(`//button[normalize-space(.)=${JSON.stringify(nom)}]`);

describe("le suivi commercial", () => {
  it("une affaire faite pour un client, dont le devis fait depuis l'affaire est accepté, passe en « Gagné »", async () => {
    const d = vestrio.driver;
    const camille = (await connecter("camille@pelvarin.test", MOT_DE_PASSE_GRAINES))!;
    await ouvrirSuivi(d);
    await attendre(d, "Aucune affaire pour l'instant");
    await verifierAuxDeuxTailles(d, "affaires-vide");

    await cliquer(d, By.xpath("//main//header//button[normalize-space(.)='Nouvelle affaire']"), "bouton « Nouvelle affaire »");
    await (
      await d.wait(async () => (await d.findElements(dialogue("//label[span[normalize-space(.)='Titre']]//input")))[0], 5_000)
    ).sendKeys(TITRE);
    await (await d.findElement(dialogue("//label[span[normalize-space(.)='Client ou prospect']]//input"))).sendKeys("Julie Bernard");
    await (await d.findElement(dialogue("//label[span[normalize-space(.)='Montant prévu (HT)']]//input"))).sendKeys("1200");
    await verifierAuxDeuxTailles(d, "affaires-nouvelle");
    await cliquer(d, dialogue('//button[normalize-space(.)="Créer l\'affaire"]'), "bouton « Créer l'affaire »");

    await attendre(d, "Rien de prévu : une affaire sans prochaine action finit souvent oubliée.");
    const [affaire] = (await camille.rest(
      `/rest/v1/affaires?titre=eq.${encodeURIComponent(TITRE)}&select=id,etape,probabilite,contact_id,montant`,
    )) as Record<string, unknown>[];
    expect(affaire).toMatchObject({ etape: "nouveau", probabilite: 10, contact_id: "f1000000-0000-4000-8000-000000000001", montant: 1200 });
    await verifierAuxDeuxTailles(d, "affaires-tiroir");

    await cliquer(d, bouton("Faire le devis"), "bouton « Faire le devis »");
    await d.wait(
      async () =>
        String(await d.executeScript("return document.querySelector('[role=dialog] h2')?.textContent ?? ''")).startsWith("Devis D"),
      10_000,
      "le devis ne s'ouvre pas",
    );
    expect(await (await d.findElement(dialogue("//label[span[normalize-space(.)='Nom du client']]/input"))).getAttribute("value")).toBe(
      "Julie Bernard",
    );
    expect(await (await d.findElement(dialogue("//input[@aria-label='Désignation, ligne 1']"))).getAttribute("value")).toBe(TITRE);
    await cliquer(d, dialogue("//button[normalize-space(.)='Enregistrer']"), "bouton « Enregistrer »");
    await attendre(d, "Enregistré");
    await cliquer(d, dialogue("//button[normalize-space(.)='Marquer envoyé']"), "bouton « Marquer envoyé »");
    await cliquer(d, dialogue("//button[normalize-space(.)='Accepté']"), "bouton « Accepté »");
    await d.wait(
      async () => {
        const [a] = (await camille.rest(`/rest/v1/affaires?id=eq.${affaire.id}&select=etape`)) as { etape: string }[];
        return a?.etape === "gagne";
      },
      10_000,
      "l'affaire ne passe pas gagnée",
    );
    const historique = (await camille.rest(
      `/rest/v1/affaires_historique?affaire_id=eq.${affaire.id}&select=type,vers_etape&order=type`,
    )) as Record<string, unknown>[];
    expect(historique.map((h) => h.type)).toEqual(["creation", "devis", "etape"]);

    // The board reads the deals afresh: the window is reloaded, whatever the change feeds delivered.
    await d.navigate().refresh();
    await ouvrirSuivi(d);
    const gagnees = By.xpath(`//section[@aria-label='Gagné']//button[.//strong[normalize-space(.)=${JSON.stringify(TITRE)}]]`);
    await d.wait(async () => (await d.findElements(gagnees)).length > 0, 20_000, "l'affaire n'est pas dans la colonne « Gagné »");
    await verifierAuxDeuxTailles(d, "affaires-tableau");

    await cliquer(d, By.xpath("//main//header//button[normalize-space(.)='Liste']"), "segment « Liste »");
    await attendre(d, "1 affaire");
    await verifierAuxDeuxTailles(d, "affaires-liste");
  });

  it("une carte glissée sur une autre colonne y passe ; lâchée hors des colonnes, elle reste à sa place", async () => {
    const d = vestrio.driver;
    const camille = (await connecter("camille@pelvarin.test", MOT_DE_PASSE_GRAINES))!;
    await camille.rest("/rest/v1/affaires", "POST", {
      entreprise_id: "e1000000-0000-4000-8000-000000000001",
      titre: "Vitrine de Noël",
      montant: 1250.5,
      etape: "nouveau",
      probabilite: 10,
      ordre: -5,
    });
    const [vitrine] = (await camille.rest(`/rest/v1/affaires?titre=eq.${encodeURIComponent("Vitrine de Noël")}&select=id`)) as {
      id: string;
    }[];
    await d.navigate().refresh();
    await ouvrirSuivi(d);
    const colonne = (nom: string) => By.xpath(`//section[@aria-label=${JSON.stringify(nom)}]`);
    const dans = (nom: string) =>
      By.xpath(`//section[@aria-label=${JSON.stringify(nom)}]//button[@data-affaire=${JSON.stringify(vitrine.id)}]`);
    await d.wait(
      async () => (await d.findElements(dans("Nouveau contact"))).length > 0,
      20_000,
      "la carte n'est pas dans « Nouveau contact »",
    );
    expect((await (await d.findElement(carte("Vitrine de Noël"))).getText()).replace(/[\u00a0\u202f]/g, " ")).toContain("1 250,50 €");

    await glisser(d, await d.findElement(carte("Vitrine de Noël")));
    const reste = await d.findElement(dans("Nouveau contact"));
    expect(await reste.isDisplayed()).toBe(true);
    expect(await reste.getAttribute("class")).not.toMatch(/carteGlissee/);
    await verifierAuxDeuxTailles(d, "affaires-glisse-annule");

    await glisser(d, await d.findElement(carte("Vitrine de Noël")), await d.findElement(colonne("Rendez-vous")));
    await d.wait(async () => (await d.findElements(dans("Rendez-vous"))).length > 0, 10_000, "la carte ne passe pas dans « Rendez-vous »");
    await d.wait(
      async () => {
        const [a] = (await camille.rest(`/rest/v1/affaires?id=eq.${vitrine.id}&select=etape,probabilite`)) as {
          etape: string;
          probabilite: number;
        }[];
        return a?.etape === "rdv";
      },
      10_000,
      "l'affaire n'est pas passée à l'étape « Rendez-vous » dans le service",
    );
    await verifierAuxDeuxTailles(d, "affaires-glisse");
  });
});
