// The main screen of an open firm in the real program: window tabs, global search, the bell, the
// marked app tab and the shortcuts silenced by an overlay, against the local stand-in and its seed
// (Camille, admin of Pelvarin).
import { beforeAll, describe, expect, it } from "vitest";
import { By, Key, type WebDriver } from "selenium-webdriver";
import { classe, verifierMiseEnPage } from "./outils/miseEnPage";
import { attendre, dansPelvarin, texte } from "./outils/pelvarin";
import { ADRESSE, connecter, MOT_DE_PASSE_GRAINES, type Connecte } from "./outils/service";

const PELVARIN = "e1000000-0000-4000-8000-000000000001";
// The stand-in's development service key: the notifications are written by the service, not by users.
const CLE_SERVICE_LOCALE = "sb_secret_vestrio_local_dev";

async function raccourci(driver: WebDriver, touche: string) {
  await driver.actions().keyDown(Key.CONTROL).sendKeys(touche).keyUp(Key.CONTROL).perform();
}

const nombreOnglets = (d: WebDriver): Promise<number> =>
  d.executeScript("return document.querySelectorAll('[aria-label=\"Onglets ouverts\"] [role=tab]').length;");

/** The names of the header's app tabs marked as the shown one. */
const ongletsMarques = (d: WebDriver): Promise<string[]> =>
  d.executeScript(
    "return [...document.querySelectorAll('[aria-label=\"Onglets de l\\'application\"] " +
      "button[aria-current=page]')].map((b) => b.textContent.trim());",
  );

const ongletFenetreActif = (d: WebDriver): Promise<string> =>
  d.executeScript("return document.querySelector('[aria-label=\"Onglets ouverts\"] [role=tab][aria-selected=true]')?.textContent ?? '';");

const etiquetteCloche = (d: WebDriver): Promise<string> =>
  d.executeScript(`return document.querySelector('${classe("cloche-bouton")}')?.getAttribute('aria-label') ?? '';`);

const vestrio = dansPelvarin();
let camille: Connecte;

beforeAll(async () => {
  camille = (await connecter("camille@pelvarin.test", MOT_DE_PASSE_GRAINES))!;
});

describe("l'écran principal", () => {
  it("porte le nom de l'entreprise dans le titre ; onze Ctrl+T laissent dix onglets", async () => {
    const d = vestrio.driver;
    await d.wait(async () => (await d.getTitle()) === "Pelvarin — Vestrio", 5_000, "le titre de la fenêtre ne change pas");
    for (let i = 0; i < 11; i += 1) {
      await raccourci(d, "t");
    }
    await d.wait(async () => (await nombreOnglets(d)) === 10, 5_000, "il ne reste pas dix onglets");
    for (let i = 0; i < 10; i += 1) await raccourci(d, "w");
    await d.wait(async () => (await nombreOnglets(d)) === 1, 5_000, "les onglets ne se ferment pas");
  });

  it("la recherche trouve l'action et la page pour « facture », et rien pour « zzzz »", async () => {
    const d = vestrio.driver;
    await raccourci(d, "k");
    const champ = await d.wait(async () => (await d.findElements(By.css(`${classe("recherche-champ")} input`)))[0], 5_000);
    await champ.sendKeys("facture");
    await attendre(d, "Nouvelle facture");
    await attendre(d, "Aller à Factures");
    await verifierMiseEnPage(d, "recherche");
    await champ.sendKeys(...Array.from("facture", () => Key.BACK_SPACE), "zzzz");
    expect(await champ.getAttribute("value")).toBe("zzzz");
    await attendre(d, "Rien trouvé pour « zzzz ».");
    await champ.sendKeys(Key.ESCAPE);
    await d.wait(async () => (await d.findElements(By.css(classe("recherche-champ")))).length === 0, 5_000);
  });

  it("une notification écrite pour l'utilisatrice arrive dans la cloche, et la lire est gardé", async () => {
    const d = vestrio.driver;
    const avant = await etiquetteCloche(d);
    const reponse = await fetch(`${ADRESSE}/rest/v1/notifications`, {
      method: "POST",
      headers: { apikey: CLE_SERVICE_LOCALE, "content-type": "application/json", prefer: "return=representation" },
      body: JSON.stringify({
        entreprise_id: PELVARIN,
        user_id: camille.id,
        type: "tache",
        titre: "Tâche confiée : inventaire",
        corps: "Par Hugo",
      }),
    });
    expect(reponse.status).toBe(201);
    const [ligne] = (await reponse.json()) as { id: string }[];
    await d.wait(async () => (await etiquetteCloche(d)) !== avant, 10_000, "la cloche ne change pas");
    await (await d.findElement(By.css(classe("cloche-bouton")))).click();
    await attendre(d, "Tâche confiée : inventaire");
    await verifierMiseEnPage(d, "cloche");
    await (await attendre(d, "Tâche confiée : inventaire")).click();
    await d.wait(
      async () => {
        const [lue] = (await camille.rest(`/rest/v1/notifications?id=eq.${ligne.id}&select=lue`)) as { lue: boolean }[];
        return lue?.lue === true;
      },
      10_000,
      "la notification n'est pas marquée lue",
    );
  });

  it("Caisse : seul l'onglet choisi est marqué, et l'onglet de la fenêtre porte son nom", async () => {
    const d = vestrio.driver;
    await (await d.findElement(By.css('[aria-label="Applications"] button[data-appli="caisse"]'))).click();
    await d.wait(async () => (await ongletsMarques(d)).join("|") === "Encaisser", 5_000, "l'onglet Encaisser n'est pas le seul marqué");
    await (
      await d.findElement(By.xpath('//nav[@aria-label="Onglets de l\'application"]//button[normalize-space(.)="Aujourd\'hui"]'))
    ).click();
    await d.wait(async () => (await ongletsMarques(d)).join("|") === "Aujourd'hui", 5_000, "Encaisser reste marqué à côté d'Aujourd'hui");
    expect((await ongletFenetreActif(d)).trim()).toMatch(/^Aujourd'hui/);
  });

  it("la liste des raccourcis ouverte, N et G puis T ne font rien ; fermée, N ouvre « Créer »", async () => {
    const d = vestrio.driver;
    const avant = await ongletFenetreActif(d);
    await d.actions().sendKeys("?").perform();
    await attendre(d, "Raccourcis clavier");
    await d.actions().sendKeys("n").perform();
    await d.actions().sendKeys("g", "t").perform();
    await d.sleep(300);
    expect(await d.findElements(By.css('[role=menu][aria-label="Créer"]'))).toHaveLength(0);
    expect(await ongletFenetreActif(d)).toBe(avant);
    await d.actions().sendKeys(Key.ESCAPE).perform();
    await d.wait(async () => (await d.findElements(texte("Raccourcis clavier"))).length === 0, 5_000, "la liste ne se ferme pas");
    await d.actions().sendKeys("n").perform();
    await d.wait(
      async () => (await d.findElements(By.css('[role=menu][aria-label="Créer"]'))).length === 1,
      5_000,
      "N n'ouvre pas le menu Créer",
    );
    await (await d.findElement(By.xpath('//header//button[normalize-space(.)="Créer"]'))).click();
    await d.wait(
      async () => (await d.findElements(By.css('[role=menu][aria-label="Créer"]'))).length === 0,
      5_000,
      "le menu Créer ne se ferme pas",
    );
  });
});
