// The creation pages in the real program, against the local stand-in and its seed (Camille, admin of
// Pelvarin, a firm allowed the creation engine), with our fake engine tool first on PATH: the styles
// page prepares the brand folder on its first opening, saves a style keeping the previous version
// beside it, and imports a style archive through the shell's open dialog; the creation page follows a
// run step by step, fills the composer from the delivery and saves it as a planned post, then shows
// it in the posts calendar. The seed's phone request goes through the program's relay first, with the
// same fake tool.
import { afterAll, describe, expect, it } from "vitest";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { By, type WebDriver } from "selenium-webdriver";
import { choisirFichier } from "./outils/dialogues";
import { classe, verifierAuxDeuxTailles, verifierMiseEnPage } from "./outils/miseEnPage";
import { attendre, dansPelvarin } from "./outils/pelvarin";
import { commeService } from "./outils/service";
import { heureParis } from "../../ui/kit/paris";

const racineDepot = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const outilsEssai = mkdtempSync(join(tmpdir(), "vestrio-creation-"));
mkdirSync(join(outilsEssai, "bin"));
symlinkSync(join(racineDepot, "tests/creation/faux_claude"), join(outilsEssai, "bin/claude"));
// The fake engine waits for this file before it delivers, so that the run is seen going.
const feu = join(outilsEssai, "feu");
afterAll(() => rmSync(outilsEssai, { recursive: true, force: true }));

const vestrio = dansPelvarin(() => ({
  environnement: {
    PATH: `${join(outilsEssai, "bin")}:${process.env.PATH ?? ""}`,
    FAUX_CLAUDE_SCENARIO: "post",
    FAUX_CLAUDE_FEU: feu,
    FAUX_CLAUDE_ATTENDRE: "La promo de la semaine",
  },
}));

const invoquer = (d: WebDriver, nom: string, args: object) =>
  d.executeAsyncScript(
    `const [nom, args, fini] = arguments;
     window.__VESTRIO__.invoke(nom, args).then((ok) => fini({ ok }), (ko) => fini({ ko: String(ko) }));`,
    nom,
    args,
  ) as Promise<{ ok?: unknown; ko?: string }>;

// The styles page is under the "Plus" menu of the social networks app's tabs.
async function ouvrirStyles(d: WebDriver) {
  const titre = By.xpath('//header[contains(@class,"page-tete")]//h1[normalize-space(.)="Styles de posts"]');
  await d.wait(
    async () => {
      if ((await d.findElements(titre)).length > 0) return true;
      const entree = (await d.findElements(By.xpath('//*[@role="menuitem"][normalize-space(.)="Styles de posts"]')))[0];
      const plus = (await d.findElements(By.xpath('//nav[@aria-label="Onglets de l\'application"]//button[normalize-space(.)="Plus"]')))[0];
      if (entree) await entree.click().catch(() => null);
      else if (plus) await plus.click().catch(() => null);
      else await (await d.findElement(By.css('nav[aria-label="Applications"] button[data-appli="reseaux"]'))).click();
      return false;
    },
    20_000,
    "la page Styles de posts ne s'ouvre pas",
  );
  await verifierMiseEnPage(d, "page Styles de posts");
}

// The creation page is a tab of the social networks app.
async function ouvrirCreer(d: WebDriver) {
  const sujet = By.css('textarea[aria-label="Sujet du post"]');
  await d.wait(
    async () => {
      for (const e of await d.findElements(sujet)) if (await e.isDisplayed().catch(() => false)) return true;
      const onglet = (
        await d.findElements(By.xpath('//nav[@aria-label="Onglets de l\'application"]//*[normalize-space(.)="Créer un post"]'))
      )[0];
      if (onglet) await onglet.click().catch(() => null);
      else await (await d.findElement(By.css('nav[aria-label="Applications"] button[data-appli="reseaux"]'))).click();
      return false;
    },
    20_000,
    "la page Créer un post ne s'ouvre pas",
  );
  await verifierMiseEnPage(d, "page Créer un post");
  return d.findElement(sujet);
}

const texteDuStyle = (d: WebDriver) => d.findElement(By.css(`${classe("skills-texte")}`));

describe("styles de posts", () => {
  it("le modèle est posé à la première ouverture, enregistré avec l'ancienne version à côté, puis un style importé", async () => {
    const d = vestrio.driver;
    await ouvrirStyles(d);
    const choisi = await d.wait(async () => (await d.findElements(By.css('button[aria-current="true"]')))[0], 15_000, "aucun style choisi");
    expect(await choisi.getText()).toContain("post-reseaux");
    await d.wait(
      async () => (await texteDuStyle(d).getAttribute("value")).includes("# Publication pour Pelvarin"),
      10_000,
      "le texte du style ne vient pas",
    );
    await verifierAuxDeuxTailles(d, "styles");

    const { ok: dossier } = await invoquer(d, "dossier", { marque: "pelvarin" });
    const fichier = join(String(dossier), ".claude/skills/post-reseaux/SKILL.md");
    const avant = readFileSync(fichier, "utf8");
    const zone = await texteDuStyle(d);
    await d.executeScript("const z = arguments[0]; z.focus(); z.setSelectionRange(z.value.length, z.value.length);", zone);
    await zone.sendKeys("Toujours finir par l'adresse du salon.");
    await attendre(d, "Pas encore enregistré");
    await (await d.findElement(By.xpath('//button[normalize-space(.)="Enregistrer"]'))).click();
    await attendre(d, "Style enregistré (l'ancienne version est gardée à côté)");
    await d.wait(async () => (await d.findElements(By.xpath('//*[normalize-space(.)="Pas encore enregistré"]'))).length === 0, 5_000);
    expect(readFileSync(fichier, "utf8")).toBe(`${avant}Toujours finir par l'adresse du salon.`);
    expect(readFileSync(join(String(dossier), ".claude/skills/post-reseaux/SKILL.avant.md"), "utf8")).toBe(avant);

    const home = String(dossier).split("/Documents/")[0];
    const archive = join(home, "Documents/vitrine.zip");
    execFileSync("python3", [
      "-c",
      `import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("vitrine/SKILL.md", "---\\nname: vitrine\\ndescription: La vitrine de la semaine\\n---\\n\\n# Vitrine\\n")`,
      archive,
    ]);
    await (await d.findElement(By.css(`${classe("skills-page")} .page-actions button[aria-haspopup=menu]`))).click();
    await (await attendre(d, "Importer un style")).click();
    await choisirFichier(d, archive);
    await attendre(d, "Skill « vitrine » importé", 15_000);
    await d.wait(async () => (await texteDuStyle(d).getAttribute("value")).includes("# Vitrine"), 10_000, "le style importé n'est pas lu");
    expect(await (await d.findElement(By.css('button[aria-current="true"]'))).getText()).toContain("La vitrine de la semaine");
    expect(existsSync(join(String(dossier), ".claude/skills/vitrine/SKILL.md"))).toBe(true);
    await verifierAuxDeuxTailles(d, "styles-importe");
  });
});

interface PostStocke {
  id: string;
  entreprise_id: string;
  titre: string;
  statut: string;
  legende: string;
  format: string;
  programme_le: string;
  images: string[];
}

describe("création d'un post", () => {
  it(
    "une demande écrite, les étapes du moteur, la livraison dans le formulaire, enregistrée en " +
      "post programmé, puis dans le calendrier",
    async () => {
      const d = vestrio.driver;
      // The seed's phone request is run first by the program's relay: the page waits for it to end.
      await d.wait(
        async () => {
          const demandes = (await commeService("/rest/v1/demandes_posts?select=statut")) as { statut: string }[];
          return demandes.every((x) => x.statut !== "en_attente" && x.statut !== "en_cours");
        },
        30_000,
        "la demande du téléphone n'est pas traitée",
      );
      const sujet = await ouvrirCreer(d);
      await verifierAuxDeuxTailles(d, "creer-demande");
      await sujet.sendKeys("La promo de la semaine");
      await (await d.findElement(By.xpath('//button[normalize-space(.)="Générer"]'))).click();
      await attendre(d, "Suit le style post-reseaux", 20_000);
      await attendre(d, "Vestrio écrit ton post…");
      await verifierAuxDeuxTailles(d, "creer-pendant");

      writeFileSync(feu, "");
      await attendre(d, "Post prêt · le texte et 1 image sont ci-dessous, à retoucher si besoin.", 20_000);
      const legende = await d.findElement(By.css('textarea[aria-label="Légende"]'));
      await d.wait(
        async () => (await legende.getAttribute("value")) === "La promo de la semaine : -20 % sur le toilettage\n#pelvarin",
        10_000,
        "la légende livrée n'arrive pas",
      );
      await verifierAuxDeuxTailles(d, "creer-pret");

      // The save button stands in the composer's bottom bar, where a toast may cover it for a moment.
      const programmer = await d.findElement(By.xpath('//button[starts-with(normalize-space(.),"Programmer le ")]'));
      await d.wait(
        () =>
          programmer.click().then(
            () => true,
            () => false,
          ),
        10_000,
        "« Programmer le … » ne se laisse pas cliquer",
      );
      await d.wait(
        async () => (await d.findElements(By.xpath('//*[starts-with(normalize-space(.),"Programmé le ")]'))).length > 0,
        15_000,
        "le post n'est pas programmé",
      );
      const [post, ...autres] = (await commeService(
        `/rest/v1/posts?select=*&titre=eq.${encodeURIComponent("La promo de la semaine")}`,
      )) as PostStocke[];
      expect(autres).toEqual([]);
      expect(post).toMatchObject({
        statut: "programme",
        format: "image",
        legende: "La promo de la semaine : -20 % sur le toilettage\n#pelvarin",
      });
      expect(heureParis(new Date(post.programme_le))).toBe("18:00");
      expect(post.images).toHaveLength(1);
      expect(post.images[0]).toMatch(new RegExp(`^${post.entreprise_id}/posts/${post.id}/carrousel-01-[0-9a-z]+\\.png$`));
      const evenements = (await commeService(`/rest/v1/evenements?select=titre,type&post_id=eq.${post.id}`)) as unknown[];
      expect(evenements).toEqual([{ titre: "Publier : La promo de la semaine", type: "post" }]);

      // Saving goes to the posts calendar, the saved post highlighted on its day.
      const puce = await d.wait(
        async () => {
          for (const e of await d.findElements(By.css(`button[data-post="${post.id}"]`)))
            if (await e.isDisplayed().catch(() => false)) return e;
          return undefined;
        },
        15_000,
        "le post n'est pas dans le calendrier",
      );
      expect(await puce.getAttribute("data-statut")).toBe("programme");
      expect(await puce.getAttribute("class")).toContain("enAvant");
      expect(await puce.getAttribute("title")).toBe("La promo de la semaine · Programmé");
      await attendre(d, "Calendrier des posts");
      await verifierMiseEnPage(d, "calendrier après création");
    },
  );
});
