// A week of thousands of appointments in the real window: the appointments week draws each day's
// first cards with a "+ n autres" that unfolds the day, the team calendar's hour grid keeps a few
// items side by side and counts the others in "+ n" marks whose menu lists them, the team view lists
// each cell's first items; every page holds in both window sizes.
import { describe, expect, it } from "vitest";
import { By, Key, type WebDriver } from "selenium-webdriver";
import { decalerJourIso, instantParis, jourParis, lundiIso } from "../../ui/kit/paris";
import { verifierAuxDeuxTailles } from "./outils/miseEnPage";
import { allerA, dansPelvarin, visible } from "./outils/pelvarin";
import { commeService } from "./outils/service";

const PELVARIN = "e1000000-0000-4000-8000-000000000001";
const NOMBRE = 3000;
const PAR_ENVOI = 1000;

const vestrio = dansPelvarin();

const compter = (d: WebDriver, css: string) => d.findElements(By.css(css)).then((e) => e.length);
const vue = (nom: string) => By.xpath(`//div[@role="tablist"]/button[normalize-space(.)=${JSON.stringify(nom)}]`);
/** The buttons whose whole text matches `motif`, found in the page. */
const boutons = (d: WebDriver, motif: string) =>
  d.executeScript<number>(
    `return [...document.querySelectorAll("button")].filter((b) => new RegExp(arguments[0]).test(b.textContent.trim())).length;`,
    motif,
  );
const cliquerPremier = (d: WebDriver, motif: string) =>
  d.executeScript(
    `[...document.querySelectorAll("button")].find((b) => new RegExp(arguments[0]).test(b.textContent.trim())).click();`,
    motif,
  );

async function regarder(d: WebDriver, ou: string): Promise<void> {
  await d.executeScript(`document.querySelector("header.page-tete")?.scrollIntoView({ block: "start" });`);
  await verifierAuxDeuxTailles(d, ou);
}

describe("une semaine de plusieurs milliers de rendez-vous", () => {
  it("la semaine des rendez-vous et le planning dessinent les premiers de chaque jour et comptent les autres", async () => {
    const d = vestrio.driver;
    const lundi = lundiIso(jourParis());
    const titre = (i: number) => `Rendez-vous chargé ${i}`;
    const deja = (await commeService(
      `/rest/v1/evenements?select=id&entreprise_id=eq.${PELVARIN}&titre=eq.${encodeURIComponent(titre(NOMBRE - 1))}`,
    )) as unknown[];
    for (let debut = 0; deja.length === 0 && debut < NOMBRE; debut += PAR_ENVOI) {
      await commeService(
        "/rest/v1/evenements",
        "POST",
        Array.from({ length: PAR_ENVOI }, (_, k) => {
          const i = debut + k;
          const instant = instantParis(decalerJourIso(lundi, i % 7), 8, (Math.floor(i / 7) * 15) % 720);
          return {
            entreprise_id: PELVARIN,
            titre: titre(i),
            type: "rdv",
            statut: "prevu",
            journee: false,
            debut: instant.toISOString(),
            fin: new Date(instant.getTime() + 45 * 60_000).toISOString(),
          };
        }),
      );
    }

    await allerA(d, "Rendez-vous");
    await d.wait(async () => (await boutons(d, "^\\+ \\d+ autres$")) === 7, 30_000, "la semaine ne marque pas les rendez-vous de plus");
    const cartes = await compter(d, "[data-rdv]");
    expect(cartes).toBeLessThan(300);
    await regarder(d, "rendez-vous, semaine chargée");
    await d.executeScript(
      `[...document.querySelectorAll("button")].find((b) => /^\\+ \\d+ ` +
        `autres$/.test(b.textContent.trim())).scrollIntoView({ block: "center" });`,
    );
    await verifierAuxDeuxTailles(d, "rendez-vous, la marque d'un jour");
    await cliquerPremier(d, "^\\+ \\d+ autres$");
    await d.wait(async () => (await compter(d, "[data-rdv]")) > cartes, 15_000, "le jour ne se déplie pas");
    await regarder(d, "rendez-vous, un jour déplié");

    await allerA(d, "Planning");
    await d.wait(async () => (await boutons(d, "^\\+ \\d+$")) > 0, 30_000, "la grille ne marque pas les événements de plus");
    expect(await compter(d, "[data-cle]")).toBeLessThan(NOMBRE / 2);
    await regarder(d, "planning, semaine chargée");
    // The first mark's menu, clicked again until it shows: a click the settling page takes is no fault.
    await d.wait(
      async () => {
        if ((await compter(d, '[role="menu"]')) > 0) return true;
        await cliquerPremier(d, "^\\+ \\d+$");
        return false;
      },
      20_000,
      "le menu d'une marque n'apparaît pas",
    );
    const menu = await visible(d, By.css('[role="menu"]'), "le menu d'une marque");
    expect((await menu.findElements(By.css('[role="menuitem"]'))).length).toBeGreaterThan(0);
    await d.actions().sendKeys(Key.ESCAPE).perform();

    await (await visible(d, vue("Équipe"), "la vue Équipe")).click();
    await d.wait(async () => (await boutons(d, "^\\+ \\d+ autres$")) > 0, 30_000, "la vue Équipe ne marque pas les événements de plus");
    await regarder(d, "planning, équipe chargée");
  }, 300_000);
});
