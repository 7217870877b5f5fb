// The creation pages in the real program, against the local stand-in and its seed (Camille, admin of
// Pelvarin, a firm allowed the creation engine): the styles page prepares the brand folder on its
// first opening, saves a style keeping the previous version beside it, and imports a style archive
// through the shell's open dialog.
import { describe, expect, it } from "vitest";
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { By, type WebDriver } from "selenium-webdriver";
import { choisirFichier } from "./outils/dialogues";
import { classe, verifierAuxDeuxTailles, verifierMiseEnPage } from "./outils/miseEnPage";
import { attendre, dansPelvarin } from "./outils/pelvarin";

const vestrio = dansPelvarin();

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
  await d.wait(async () => {
    if ((await d.findElements(titre)).length > 0) return true;
    const entree = (await d.findElements(By.xpath('//*[@role="menuitem"][normalize-space(.)="Styles de posts"]')))[0];
    const plus = (await d.findElements(By.xpath('//nav[@aria-label="Onglets de l\'application"]//button[normalize-space(.)="Plus"]')))[0];
    if (entree) await entree.click().catch(() => null);
    else if (plus) await plus.click().catch(() => null);
    else await (await d.findElement(By.css('nav[aria-label="Applications"] button[data-appli="reseaux"]'))).click();
    return false;
  }, 20_000, "la page Styles de posts ne s'ouvre pas");
  await verifierMiseEnPage(d, "page Styles de posts");
}

const texteDuStyle = (d: WebDriver) => d.findElement(By.css(`${classe("skills-texte")}`));

describe("styles de posts", () => {
  it("le modèle est posé à la première ouverture, enregistré avec l'ancienne version à côté, puis un style importé", async () => {
    const d = vestrio.driver;
    await ouvrirStyles(d);
    const choisi = await d.wait(async () => (await d.findElements(By.css('button[aria-current="true"]')))[0], 15_000, "aucun style choisi");
    expect(await choisi.getText()).toContain("post-reseaux");
    await d.wait(async () => (await texteDuStyle(d).getAttribute("value")).includes("# Publication pour Pelvarin"), 10_000, "le texte du style ne vient pas");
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
    execFileSync("python3", ["-c", `import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("vitrine/SKILL.md", "---\\nname: vitrine\\ndescription: La vitrine de la semaine\\n---\\n\\n# Vitrine\\n")`, archive]);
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
