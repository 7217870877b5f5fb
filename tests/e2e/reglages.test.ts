// The settings page in the real program: the admin renames the firm and the native window takes the
// new name as soon as it is saved; every tab is looked at at both sizes; after signing out from the
// page, a member sees only his account and this computer.
import { describe, expect, it } from "vitest";
import { By, Key, type WebDriver } from "selenium-webdriver";
import { verifierAuxDeuxTailles } from "./outils/miseEnPage";
import { allerA, attendre, connecterDansPelvarin, dansPelvarin } from "./outils/pelvarin";

const vestrio = dansPelvarin();

/** The native window's own title, as the shell holds it. */
const titreFenetre = (d: WebDriver): Promise<unknown> =>
  d.executeAsyncScript(
    `const fini = arguments[0];
     window.__VESTRIO__.invoke("plugin:window|title", {}).then(fini, (ko) => fini(String(ko)));`,
  );

// Inside the settings page only: the pages opened before stay in the document, hidden.
const PAGE = '//div[contains(concat(" ", @class, " "), " page ")][header//h1[normalize-space(.)="Réglages"]]';
const dansLaPage = (chemin: string) => By.xpath(`${PAGE}${chemin}`);
const bouton = (nom: string) => dansLaPage(`//button[normalize-space(.)=${JSON.stringify(nom)}]`);
const onglets = async (d: WebDriver): Promise<string[]> =>
  Promise.all((await d.findElements(dansLaPage('//*[@role="tablist"]/*[@role="tab"]'))).map((o) => o.getText()));

async function ouvrirOnglet(d: WebDriver, nom: string): Promise<void> {
  await (await d.findElement(dansLaPage(`//*[@role="tab"][normalize-space(.)=${JSON.stringify(nom)}]`))).click();
  await d.wait(
    async () => {
      const choisi = await d.findElements(dansLaPage(`//*[@role="tab"][@aria-selected="true"][normalize-space(.)=${JSON.stringify(nom)}]`));
      return choisi.length > 0;
    },
    5_000,
    `l'onglet « ${nom} » ne s'ouvre pas`,
  );
}

describe("la page Réglages", () => {
  it("le nouveau nom de l'entreprise, enregistré, devient le titre de la fenêtre", async () => {
    const d = vestrio.driver;
    await allerA(d, "Réglages");
    expect(await onglets(d)).toEqual(["Entreprise", "Factures & compta", "Modules", "Mon compte", "IA & cet ordinateur"]);
    expect(await titreFenetre(d)).toBe("Pelvarin — Vestrio");

    const nom = await d.findElement(dansLaPage('//input[@aria-label="Nom"]'));
    await nom.sendKeys(...Array.from(await nom.getAttribute("value"), () => Key.BACK_SPACE), "Pelvarin Paris");
    await attendre(d, "Modifications pas encore enregistrées");
    expect(await titreFenetre(d), "nothing changes before the save").toBe("Pelvarin — Vestrio");
    await (await d.findElement(bouton("Enregistrer"))).click();
    await attendre(d, "Entreprise enregistrée");
    await d.wait(async () => (await titreFenetre(d)) === "Pelvarin Paris — Vestrio", 10_000, "le titre de la fenêtre ne suit pas le nom");
    expect(await d.findElements(By.xpath('//*[normalize-space(.)="Modifications pas encore enregistrées"]'))).toEqual([]);

    for (const onglet of ["Entreprise", "Factures & compta", "Modules", "Mon compte", "IA & cet ordinateur"]) {
      await ouvrirOnglet(d, onglet);
      await verifierAuxDeuxTailles(d, `réglages ${onglet}`);
    }
    await ouvrirOnglet(d, "Mon compte");
    await (await d.findElement(bouton("Supprimer mon compte"))).click();
    await attendre(d, "Pour confirmer, tape SUPPRIMER");
    await verifierAuxDeuxTailles(d, "réglages suppression du compte");
    await (await d.findElement(By.xpath('//*[@role="dialog"]//button[normalize-space(.)="Annuler"]'))).click();
  });

  it("un membre ne voit que « Mon compte » et « IA & cet ordinateur », et la page s'ouvre sur son compte", async () => {
    const d = vestrio.driver;
    await (await d.findElement(bouton("Se déconnecter"))).click();
    await connecterDansPelvarin(d, "lucas@pelvarin.test");
    await allerA(d, "Réglages");
    expect(await onglets(d)).toEqual(["Mon compte", "IA & cet ordinateur"]);
    expect(await (await d.findElement(dansLaPage('//*[@role="tab"][@aria-selected="true"]'))).getText()).toBe("Mon compte");
    expect(await titreFenetre(d), "the firm's saved name").toBe("Pelvarin Paris — Vestrio");
    await verifierAuxDeuxTailles(d, "réglages membre");
  });
});
