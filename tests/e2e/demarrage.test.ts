// The boot, sign-in and firm screens in the real program, against the local stand-in and its seed.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { By, type WebDriver } from "selenium-webdriver";
import { classe, verifierMiseEnPage } from "./outils/miseEnPage";
import { demarrerVestrio, vestrioPourLesTests, type SessionVestrio } from "./outils/vestrio";
import { connecter, demarrerServiceLocal, inscrire, MOT_DE_PASSE_GRAINES, type Connecte, type ServiceLocal } from "./outils/service";

const PELVARIN = "e1000000-0000-4000-8000-000000000001";
const unique = () => `${Date.now()}-${Math.floor(Math.random() * 1e6)}`;

function texte(contenu: string) {
  return By.xpath(`//*[not(self::script)][normalize-space(text())=${JSON.stringify(contenu)}]`);
}

async function attendre(driver: WebDriver, contenu: string, delai = 10_000) {
  return driver.wait(async () => (await driver.findElements(texte(contenu)))[0], delai, `« ${contenu} » n'apparaît pas`);
}

async function cliquer(driver: WebDriver, contenu: string) {
  await (await attendre(driver, contenu)).click();
}

async function saisir(driver: WebDriver, nom: string, valeur: string) {
  const champ = await driver.wait(async () => (await driver.findElements(By.css(`input[name="${nom}"]`)))[0], 10_000);
  await champ.clear();
  await champ.sendKeys(valeur);
}

async function envoyer(driver: WebDriver) {
  await (await driver.findElement(By.css("button[type=submit]"))).click();
}

async function passerPresentation(driver: WebDriver) {
  await driver.wait(async () => (await driver.findElements(By.css("[data-testid=presentation]"))).length > 0, 10_000);
  await cliquer(driver, "Passer");
  await attendre(driver, "Content de te revoir");
}

async function applisVisibles(driver: WebDriver): Promise<string[]> {
  return driver.executeScript(
    "return [...document.querySelectorAll('nav[aria-label=Applications] [data-appli]')].map((e) => e.dataset.appli);",
  );
}

let service: ServiceLocal;
beforeAll(async () => {
  service = await demarrerServiceLocal();
});
afterAll(async () => {
  await service?.arreter();
});

describe("premier lancement, connexion et création d'entreprise", () => {
  const vestrio = vestrioPourLesTests();

  it("montre l'écran d'ouverture, puis la présentation", async () => {
    const d = vestrio.driver;
    await d.wait(async () => (await d.findElements(By.css("[data-testid=ecran-ouverture]"))).length > 0, 10_000);
    await d.wait(async () => (await d.findElements(By.css("[data-testid=presentation]"))).length > 0, 10_000);
    expect(await d.findElements(By.css("[data-testid=ecran-ouverture]"))).toHaveLength(0);
    await attendre(d, "Toutes les applis de ton entreprise, au même endroit");
    await verifierMiseEnPage(d, "présentation");
  });

  it("dit « E-mail ou mot de passe incorrect. » pour un mauvais mot de passe", async () => {
    const d = vestrio.driver;
    await passerPresentation(d);
    await saisir(d, "email", "camille@pelvarin.test");
    await saisir(d, "mot-de-passe", "pas-le-bon");
    await envoyer(d);
    await attendre(d, "E-mail ou mot de passe incorrect.");
    await verifierMiseEnPage(d, "connexion refusée");
  });

  it("n'envoie rien quand la case des conditions n'est pas cochée", async () => {
    const d = vestrio.driver;
    const email = `sans-case-${unique()}@exemple.test`;
    await cliquer(d, "Créer un compte");
    await saisir(d, "nom", "Sans Case");
    await saisir(d, "email", email);
    await saisir(d, "mot-de-passe", "un-mot-de-passe");
    await cliquer(d, "Créer mon compte");
    await attendre(d, "Coche la case pour accepter les conditions d'utilisation.");
    expect(await connecter(email, "un-mot-de-passe")).toBeNull();
  });

  it("un nouvel utilisateur crée son entreprise et arrive sur son écran", async () => {
    const d = vestrio.driver;
    const nom = `Boulangerie ${unique()}`;
    await saisir(d, "email", `nouveau-${unique()}@exemple.test`);
    await (await d.findElement(By.css("input[name=cgu]"))).click();
    await cliquer(d, "Créer mon compte");
    await attendre(d, "Salut Sans");
    await verifierMiseEnPage(d, "choix d'entreprise sans entreprise");
    await cliquer(d, "Créer mon entreprise");
    await saisir(d, "nom-entreprise", nom);
    await verifierMiseEnPage(d, "création d'entreprise");
    await cliquer(d, "Continuer");
    await d.wait(async () => (await applisVisibles(d)).length > 0, 10_000, "l'écran de l'entreprise ne vient pas");
    expect(await (await d.findElement(By.css(classe("espace-travail")))).getText()).toContain(nom);
    await verifierMiseEnPage(d, "écran de la nouvelle entreprise");
    expect(await applisVisibles(d)).toContain("finances");
  });
});

describe("rejoindre une équipe avec un code", () => {
  let vestrio: SessionVestrio;
  let admin: Connecte;
  let membre: Connecte;
  const email = `rejoint-${unique()}@exemple.test`;
  const motDePasse = "mot-de-passe-solide";

  beforeAll(async () => {
    await inscrire(email, motDePasse, "Nina Roux");
    membre = (await connecter(email, motDePasse))!;
    admin = (await connecter("camille@pelvarin.test", MOT_DE_PASSE_GRAINES))!;
    vestrio = await demarrerVestrio();
  });
  afterAll(async () => {
    await vestrio?.arreter();
  });

  it("entre dès que l'admin accepte, sans clic", async () => {
    const d = vestrio.driver;
    await passerPresentation(d);
    await saisir(d, "email", email);
    await saisir(d, "mot-de-passe", motDePasse);
    await envoyer(d);
    await cliquer(d, "Rejoindre une équipe");
    await saisir(d, "code", "pv-equi-pe26");
    await verifierMiseEnPage(d, "rejoindre une équipe");
    expect(await (await d.findElement(By.css("input[name=code]"))).getAttribute("value")).toBe("PV-EQUI-PE26");
    await cliquer(d, "Envoyer la demande");
    await attendre(d, "Demande envoyée à Pelvarin");
    await verifierMiseEnPage(d, "demande envoyée");

    const [demande] = (await admin.rest(`/rest/v1/demandes_adhesion?user_id=eq.${membre.id}&statut=eq.en_attente&select=id`)) as {
      id: string;
    }[];
    await admin.rest("/rest/v1/rpc/accepter_demande", "POST", { d: demande.id, r: "membre", droits: ["planning", "taches", "chat"] });

    await attendre(d, "Tu fais partie de Pelvarin", 10_000);
    await verifierMiseEnPage(d, "demande acceptée");
    await cliquer(d, "Entrer dans Pelvarin");
    await d.wait(async () => (await applisVisibles(d)).includes("chat"), 10_000);
    expect(await applisVisibles(d)).toEqual(["accueil", "agenda", "taches", "chat", "equipe", "reglages"]);
  });

  it("perd les applis quand l'admin vide ses droits, et les retrouve", async () => {
    const d = vestrio.driver;
    const ligne = `/rest/v1/membres?entreprise_id=eq.${PELVARIN}&user_id=eq.${membre.id}`;
    await admin.rest(ligne, "PATCH", { droits: [] });
    await d.wait(async () => (await applisVisibles(d)).join() === "accueil,equipe,reglages", 3_000, "les applis restent");
    await admin.rest(ligne, "PATCH", { droits: ["planning", "taches", "chat"] });
    await d.wait(async () => (await applisVisibles(d)).includes("chat"), 3_000, "les applis ne reviennent pas");
  });
});
