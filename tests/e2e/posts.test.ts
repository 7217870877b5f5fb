// The posts page in the real program, against the local stand-in and its seed (Camille, admin of
// Pelvarin): the calendar shows a planned post on its day and the seed's undated post in the strip
// to drag from, a post dragged onto another day is planned there with its planning event, and the
// list counts and shows them.
import { beforeAll, describe, expect, it } from "vitest";
import { By, type WebDriver, type WebElement } from "selenium-webdriver";
import { classe, verifierAuxDeuxTailles } from "./outils/miseEnPage";
import { attendre, dansPelvarin, visible } from "./outils/pelvarin";
import { commeService } from "./outils/service";
import { decalerJourIso, instantParis, jourDeSemaineIso, jourParis, texteParis } from "../../ui/kit/paris";

const PELVARIN = "e1000000-0000-4000-8000-000000000001";
const vestrio = dansPelvarin();

// A day of this month at 10:00, and the day beside it in the same week, in Paris time as the firm
// counts, whatever the zone of the computer running the test.
const jourDuPostIso = `${jourParis().slice(0, 8)}${String(Math.min(Number(jourParis().slice(8)), 27)).padStart(2, "0")}`;
const jourDuPost = instantParis(jourDuPostIso, 10);
const jourCibleIso = decalerJourIso(jourDuPostIso, jourDeSemaineIso(jourDuPostIso) === 0 ? -1 : 1);
const jourCible = instantParis(jourCibleIso, 10);
const concert = crypto.randomUUID();

beforeAll(async () => {
  await commeService("/rest/v1/posts", "POST", {
    id: concert,
    entreprise_id: PELVARIN,
    titre: "Concert du vendredi",
    statut: "programme",
    reseaux: ["instagram", "tiktok"],
    format: "carrousel",
    legende: "Le trio joue vendredi",
    programme_le: jourDuPost.toISOString(),
  });
  await commeService("/rest/v1/evenements", "POST", {
    entreprise_id: PELVARIN,
    post_id: concert,
    titre: "Publier : Concert du vendredi",
    type: "post",
    debut: jourDuPost.toISOString(),
    fin: new Date(jourDuPost.getTime() + 30 * 60_000).toISOString(),
  });
});

async function ouvrirOnglet(d: WebDriver, onglet: string, titre: string) {
  const entete = By.xpath(`//header[contains(@class,"page-tete")]//h1[normalize-space(.)=${JSON.stringify(titre)}]`);
  await d.wait(
    async () => {
      for (const e of await d.findElements(entete)) if (await e.isDisplayed().catch(() => false)) return true;
      const bouton = (
        await d.findElements(
          By.xpath(`//nav[@aria-label="Onglets de l'application"]//button[normalize-space(.)=${JSON.stringify(onglet)}]`),
        )
      )[0];
      if (bouton) await bouton.click().catch(() => null);
      else await (await d.findElement(By.css('nav[aria-label="Applications"] button[data-appli="reseaux"]'))).click().catch(() => null);
      return false;
    },
    20_000,
    `la page « ${titre} » ne s'ouvre pas`,
  );
}

const jour = (d: WebDriver, iso: string) => d.findElement(By.css(`[data-jour="${iso}"]`));
const puce = (d: WebDriver, id: string) => d.findElement(By.css(`[data-post="${id}"]`));

// The text of an element as written: a chip's title is cut on screen, not in the page.
const texteDe = (d: WebDriver, e: WebElement) => d.executeScript("return arguments[0].textContent;", e) as Promise<string>;

async function attendreDans(d: WebDriver, conteneur: () => Promise<WebElement>, texte: string) {
  await d.wait(
    async () => (await texteDe(d, await conteneur()).catch(() => "")).includes(texte),
    10_000,
    `« ${texte} » n'est pas où il faut`,
  );
}

describe("page des posts", () => {
  it("le calendrier montre les posts, un post glissé sur un autre jour y est reprogrammé avec son événement", async () => {
    const d = vestrio.driver;
    await ouvrirOnglet(d, "Calendrier", "Calendrier des posts");
    await attendreDans(d, () => jour(d, jourDuPostIso), "Concert du vendredi");
    expect(await texteDe(d, await jour(d, jourDuPostIso))).toContain("10:00");
    await attendre(d, "Glisse-les sur un jour");
    expect(await texteDe(d, await d.findElement(By.css(classe("sansDate"))))).toContain("Nouveau baume à la lavande");
    await verifierAuxDeuxTailles(d, "calendrier des posts");

    await d
      .actions({ async: true })
      .move({ origin: await puce(d, concert) })
      .press()
      .move({ origin: await jour(d, jourCibleIso), duration: 300 })
      .release()
      .perform();
    const jourTexte = texteParis(jourCible, { day: "numeric", month: "short" });
    await attendre(d, `Reprogrammé le ${jourTexte} à 10:00`);
    await attendreDans(d, () => jour(d, jourCibleIso), "Concert du vendredi");
    const [post] = (await commeService(`/rest/v1/posts?id=eq.${concert}&select=programme_le,statut`)) as {
      programme_le: string;
      statut: string;
    }[];
    expect([new Date(post.programme_le).getTime(), post.statut]).toEqual([jourCible.getTime(), "programme"]);
    const evenements = (await commeService(`/rest/v1/evenements?post_id=eq.${concert}&select=debut`)) as { debut: string }[];
    expect(evenements.map((e) => new Date(e.debut).getTime())).toEqual([jourCible.getTime()]);

    await (await d.findElement(By.xpath('//button[@role="tab"][normalize-space(.)="Semaine"]'))).click();
    await attendreDans(d, () => jour(d, jourCibleIso), "Concert du vendredi");
    await verifierAuxDeuxTailles(d, "calendrier des posts en semaine");
    await (await d.findElement(By.xpath('//button[@role="tab"][normalize-space(.)="Mois"]'))).click();
  });

  it("la liste compte les posts à valider et programmés et les montre avec leur date", async () => {
    const d = vestrio.driver;
    await ouvrirOnglet(d, "Mes posts", "Mes posts");
    const tableau = () => d.findElement(By.css(".tableau"));
    await attendreDans(d, tableau, "Concert du vendredi");
    await attendreDans(d, tableau, "Nouveau baume à la lavande");
    const stats = await (await d.findElement(By.css(".ligne-stats"))).getText();
    expect(stats).toContain("en attente de l'équipe");
    expect(await (await tableau()).getText()).toContain("Pas de date");
    await verifierAuxDeuxTailles(d, "liste des posts");
  });

  it("un post ouvert depuis la liste s'ouvre dans son formulaire : un brouillon, puis un post publié avec ses résultats", async () => {
    const d = vestrio.driver;
    const publie = crypto.randomUUID();
    await commeService("/rest/v1/posts", "POST", {
      id: publie,
      entreprise_id: PELVARIN,
      titre: "Portes ouvertes du salon",
      statut: "publie",
      reseaux: ["instagram", "facebook"],
      format: "texte",
      legende: "Merci d'être venus si nombreux samedi !",
      publie_le: new Date(Date.now() - 86_400_000).toISOString(),
    });
    await commeService("/rest/v1/stats_posts", "POST", { post_id: publie, entreprise_id: PELVARIN, vues: 1250, likes: 31 });
    await ouvrirOnglet(d, "Mes posts", "Mes posts");
    const ouvrir = async (titre: string) => {
      const cellule = await visible(
        d,
        By.xpath(`//table//tr//strong[normalize-space(.)=${JSON.stringify(titre)}]`),
        `« ${titre} » dans la liste`,
      );
      await d.executeScript("arguments[0].scrollIntoView({ block: 'center' });", cellule);
      await cellule.click();
      await d.wait(
        async () => (await d.findElements(By.css("[data-testid=composeur]"))).length > 0,
        10_000,
        "le formulaire ne s'ouvre pas",
      );
    };
    await ouvrir("Nouveau baume à la lavande");
    await attendre(d, "2. Médias");
    await verifierAuxDeuxTailles(d, "formulaire d'un post à valider");
    await (await d.findElement(By.xpath('//button[normalize-space(.)="Retour"]'))).click();

    await ouvrirOnglet(d, "Mes posts", "Mes posts");
    await ouvrir("Portes ouvertes du salon");
    await attendre(d, "Résultats du post");
    await d.wait(
      async () => (await d.findElements(By.xpath('//*[contains(normalize-space(.), "250 vues · 31 j\'aime")]'))).length > 0,
      10_000,
      "les résultats ne viennent pas",
    );
    await verifierAuxDeuxTailles(d, "formulaire d'un post publié");
    const resultats = await d.findElement(By.xpath('//h3[normalize-space(.)="Résultats du post"]'));
    await d.executeScript("arguments[0].scrollIntoView({ block: 'center' });", resultats);
    await verifierAuxDeuxTailles(d, "formulaire d'un post publié, quand et résultats");
    await (await d.findElement(By.xpath('//button[normalize-space(.)="Retour"]'))).click();
  });
});
