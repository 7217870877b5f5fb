// The finance page in the real program: reached from the side bar, it opens on its overview with the
// app's tabs in the header, and each tab shows its own title and content.
import { describe, expect, it } from "vitest";
import { By, type WebDriver } from "selenium-webdriver";
import { classe, verifierMiseEnPage } from "./outils/miseEnPage";
import { dansPelvarin } from "./outils/pelvarin";

const A_VENIR = "Cet onglet arrive dans une prochaine version.";

const ongletsEntete = (d: WebDriver): Promise<string[]> =>
  d.executeScript(`return [...document.querySelectorAll('${classe("entete-onglets")} ${classe("entete-onglet")}')].map((b) => b.textContent.trim());`);

const ongletCourant = (d: WebDriver): Promise<string> =>
  d.executeScript(`return document.querySelector('${classe("entete-onglets")} ${classe("entete-onglet")}${classe("actif")}')?.textContent.trim() ?? '';`);

const titrePage = (d: WebDriver): Promise<string> =>
  d.executeScript("return document.querySelector('.page-compta h1')?.textContent.trim() ?? '';");

const videPage = (d: WebDriver): Promise<string> =>
  d.executeScript("return document.querySelector('.page-compta .vide')?.innerText.replace(/\\s+/g, ' ').trim() ?? '';");

const ongletFenetre = (d: WebDriver): Promise<string> =>
  d.executeScript("return document.querySelector('[aria-label=\"Onglets ouverts\"] [role=tab][aria-selected=true]')?.textContent.trim() ?? '';");

async function ouvrirOnglet(d: WebDriver, nom: string) {
  const bouton = await d.wait(
    async () => (await d.findElements(By.xpath(`//nav[contains(@class,'entete-onglets')]//button[normalize-space(.)=${JSON.stringify(nom)}]`)))[0],
    5_000,
    `pas d'onglet « ${nom} »`,
  );
  await bouton.click();
  await d.wait(async () => (await ongletCourant(d)) === nom, 5_000, `l'onglet « ${nom} » ne devient pas l'onglet courant`);
}

const vestrio = dansPelvarin();

describe("la page finances", () => {
  it("s'ouvre depuis la barre latérale sur la vue d'ensemble, avec les onglets de l'application", async () => {
    const d = vestrio.driver;
    await (await d.findElement(By.css(`${classe("barre-applis")} button[data-appli=finances]`))).click();
    await d.wait(async () => (await titrePage(d)) === "Vue d'ensemble", 10_000, "la page finances ne s'ouvre pas");
    await verifierMiseEnPage(d, "finances");
    expect(await ongletsEntete(d)).toEqual(["Vue d'ensemble", "Banque", "À recevoir", "Dépenses", "Rapports", "Plus"]);
    expect(await ongletCourant(d)).toBe("Vue d'ensemble");
    expect(await d.findElement(By.css(`${classe("barre-applis")} button[data-appli=finances]`)).getAttribute("aria-current")).toBe("page");
    expect(await videPage(d)).toBe(`Vue d'ensemble ${A_VENIR}`);
    expect(await ongletFenetre(d)).toBe("Vue d'ensemble");
    expect((await d.findElements(By.xpath("//main//*[contains(@class,'page-compta')]//button[normalize-space(.)='Nouvelle facture']"))).length).toBe(1);
  });

  // header tab, page title, primary button of the tab (none for the bank)
  it.each([
    ["Banque", "Banque", null],
    ["Dépenses", "Dépenses", "Nouvelle dépense"],
    ["Rapports", "Rapports & URSSAF", "Envoyer au comptable"],
  ])("l'onglet « %s » montre son titre et son contenu", async (onglet, titre, bouton) => {
    const d = vestrio.driver;
    await ouvrirOnglet(d, onglet);
    await d.wait(async () => (await titrePage(d)) === titre, 5_000, `le titre « ${titre} » ne vient pas`);
    await verifierMiseEnPage(d, `finances ${onglet}`);
    expect(await videPage(d)).toBe(`${titre} ${A_VENIR}`);
    expect(await ongletFenetre(d)).toBe(onglet);
    const boutons: string[] = await d.executeScript(
      "return [...document.querySelectorAll('.page-compta button')].map((b) => b.textContent.trim()).filter((t) => t.startsWith('Nouvelle') || t.startsWith('Nouveau') || t === 'Envoyer au comptable');",
    );
    expect(boutons).toEqual(bouton ? [bouton] : []);
  });

  it("l'onglet rangé sous « Plus » s'ouvre depuis son menu", async () => {
    const d = vestrio.driver;
    await (await d.findElement(By.xpath("//nav[contains(@class,'entete-onglets')]//button[normalize-space(.)='Plus']"))).click();
    await (await d.wait(async () => (await d.findElements(By.xpath("//*[@role='menuitem'][normalize-space(.)='Charges fixes']")))[0], 5_000)).click();
    await d.wait(async () => (await titrePage(d)) === "Charges fixes", 5_000, "les charges fixes ne s'ouvrent pas");
    expect(await ongletCourant(d)).toBe("Charges fixes");
    expect(await videPage(d)).toBe(`Charges fixes ${A_VENIR}`);
  });
});
