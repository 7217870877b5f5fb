// The tasks page of a firm with thousands of tasks: the list and the board draw their first rows and
// cards only, scrolling down draws the next ones, every count is that of all the tasks, and the
// page holds in both window sizes; a task's drawer offers every other task as its blocker once its
// field is pressed, and the one chosen is stored.
import { describe, expect, it } from "vitest";
import { By, type WebDriver } from "selenium-webdriver";
import { verifierAuxDeuxTailles } from "./outils/miseEnPage";
import { dansPelvarin, visible } from "./outils/pelvarin";
import { commeService } from "./outils/service";

const PELVARIN = "e1000000-0000-4000-8000-000000000001";
const NOMBRE = 5000;
const PAR_ENVOI = 1000;

const vestrio = dansPelvarin();

const compter = (d: WebDriver, css: string) => d.findElements(By.css(css)).then((e) => e.length);

const vue = (nom: string) => By.xpath(`//div[@role="tablist"]/button[normalize-space(.)=${JSON.stringify(nom)}]`);

/** Scrolls the last of the elements `css` into view, then waits until more of them are drawn. */
async function defiler(d: WebDriver, css: string): Promise<number> {
  const avant = await compter(d, css);
  await d.executeScript(`const e = document.querySelectorAll(arguments[0]); e[e.length - 1].scrollIntoView({ block: "end" });`, css);
  await d.wait(async () => (await compter(d, css)) > avant, 15_000, `le défilement ne montre rien de plus (${css})`);
  return compter(d, css);
}

/** Brings the page's head back into view, then checks the page and saves it at both window sizes. */
async function regarder(d: WebDriver, ou: string): Promise<void> {
  await d.executeScript(`document.querySelector("header.page-tete")?.scrollIntoView({ block: "start" });`);
  await verifierAuxDeuxTailles(d, ou);
}

describe("une firme de plusieurs milliers de tâches", () => {
  it("la liste et le tableau dessinent ce qui se voit, et le reste en défilant", async () => {
    const d = vestrio.driver;
    const titre = (i: number) => `Tâche importée ${i}`;
    const deja = (await commeService(
      `/rest/v1/taches?select=id&entreprise_id=eq.${PELVARIN}&titre=eq.${encodeURIComponent(titre(NOMBRE - 1))}`,
    )) as unknown[];
    for (let debut = 0; deja.length === 0 && debut < NOMBRE; debut += PAR_ENVOI) {
      await commeService(
        "/rest/v1/taches",
        "POST",
        Array.from({ length: PAR_ENVOI }, (_, i) => ({
          entreprise_id: PELVARIN,
          titre: titre(debut + i),
          statut: (debut + i) % 4 === 0 ? "en_cours" : "a_faire",
          priorite: (debut + i) % 9 === 0 ? "haute" : "normale",
          ordre: 1000 + debut + i,
          etiquettes: (debut + i) % 5 === 0 ? ["import"] : [],
          checklist: [],
        })),
      );
    }
    // The list leaves out the tasks done more than 14 days ago.
    const graines = (await commeService(
      `/rest/v1/taches?select=statut,fait_le&entreprise_id=eq.${PELVARIN}&titre=not.like.T%C3%A2che%20import%C3%A9e*`,
    )) as { statut: string; fait_le: string | null }[];
    const quinzaine = Date.now() - 14 * 86_400_000;
    const total = NOMBRE + graines.filter((t) => !(t.statut === "fait" && t.fait_le && Date.parse(t.fait_le) < quinzaine)).length;

    await (await visible(d, By.css('nav[aria-label="Applications"] button[data-appli="taches"]'), "l'appli des tâches")).click();
    await (await visible(d, vue("Liste"), "la vue Liste")).click();
    const pied = async () => (await d.findElement(By.xpath(`//p[contains(normalize-space(.), " tâches")]`)).getText()).replace(/\s/g, "");
    await d.wait(
      async () => (await pied().catch(() => "")).startsWith(`${total}tâches`),
      30_000,
      "la liste ne compte pas toutes les tâches",
    );
    const lignes = "table tbody tr button strong";
    const premieres = await compter(d, lignes);
    expect(premieres).toBeLessThan(200);
    expect(await defiler(d, lignes)).toBeGreaterThan(premieres);
    await regarder(d, "tâches nombreuses, liste");

    await (await d.findElement(vue("Tableau"))).click();
    const aFaire = 'section[aria-label="À faire"] [data-tache]';
    await d.wait(async () => (await compter(d, aFaire)) > 0, 15_000, "le tableau ne montre pas la colonne À faire");
    const enTete = await d.findElement(By.xpath('//section[@aria-label="À faire"]/header/span[contains(@class,"doux")]')).getText();
    expect(Number(enTete.replace(/\s/g, ""))).toBeGreaterThan(NOMBRE / 2);
    const cartes = await compter(d, aFaire);
    expect(cartes).toBeLessThan(200);
    expect(await defiler(d, aFaire)).toBeGreaterThan(cartes);
    await regarder(d, "tâches nombreuses, tableau");
  }, 300_000);

  it("le tiroir d'une tâche propose toutes les autres comme bloquantes dès qu'on appuie sur le champ", async () => {
    const d = vestrio.driver;
    const ouverte = "Tâche importée 7";
    const bloquante = "Tâche importée 4321";
    await commeService(`/rest/v1/taches?entreprise_id=eq.${PELVARIN}&titre=eq.${encodeURIComponent(ouverte)}`, "PATCH", {
      bloquee_par: null,
    });
    await (await d.findElement(vue("Liste"))).click();
    await (
      await visible(d, By.xpath(`//table//tbody//tr//button[strong[normalize-space(.)=${JSON.stringify(ouverte)}]]`), ouverte)
    ).click();
    const champ = await visible(d, By.css('select[aria-label="Bloquée par"]'), "le champ « Bloquée par »");
    const options = () => champ.findElements(By.css("option")).then((o) => o.length);
    expect(await options()).toBe(1);
    await champ.click();
    await d.wait(async () => (await options()) >= NOMBRE, 15_000, "le champ ne propose pas toutes les tâches");
    await (await champ.findElement(By.xpath(`./option[normalize-space(.)=${JSON.stringify(bloquante)}]`))).click();
    const idDe = async (titre: string, colonne: string) =>
      (
        (await commeService(
          `/rest/v1/taches?select=${colonne}&entreprise_id=eq.${PELVARIN}&titre=eq.${encodeURIComponent(titre)}`,
        )) as Record<string, string | null>[]
      )[0]?.[colonne];
    const attendue = await idDe(bloquante, "id");
    await d.wait(async () => (await idDe(ouverte, "bloquee_par")) === attendue, 15_000, "la tâche bloquante n'est pas enregistrée");
    expect(await champ.getAttribute("value")).toBe(attendue);
    // Under the driver, a focused select keeps painting its former choice until it loses focus.
    await d.executeScript("document.activeElement.blur()");
    await verifierAuxDeuxTailles(d, "tâches nombreuses, tiroir");
  }, 120_000);
});
