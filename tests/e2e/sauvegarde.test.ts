// The backup page in the real program, against the local stand-in and its seed (Camille, admin of
// Pelvarin): "Faire la copie maintenant" writes an archive into the firm's backups folder that
// Info-ZIP and Python read whole, and whose complete JSON holds the seed's customers.
import { describe, expect, it } from "vitest";
import { execFileSync, spawnSync } from "node:child_process";
import { resolve } from "node:path";
import { By, type WebDriver } from "selenium-webdriver";
import { verifierAuxDeuxTailles, verifierMiseEnPage } from "./outils/miseEnPage";
import { attendre, dansPelvarin } from "./outils/pelvarin";

const vestrio = dansPelvarin();
const LECTEUR = resolve(__dirname, "../sauvegarde/lire_zip.py");

// The page is a tab of the settings application: its button in the side bar, then the tab.
async function ouvrirSauvegarde(d: WebDriver) {
  const titre = By.xpath('//header[contains(@class,"page-tete")]//h1[normalize-space(.)="Sauvegarde"]');
  await d.wait(
    async () => {
      if ((await d.findElements(titre)).length > 0) return true;
      const onglet = (await d.findElements(By.xpath('//button[normalize-space(.)="Sauvegarde"]')))[0];
      if (onglet) await onglet.click().catch(() => null);
      else await (await d.findElement(By.css('nav[aria-label="Applications"] button[data-appli="reglages"]'))).click();
      return false;
    },
    20_000,
    "la page Sauvegarde ne s'ouvre pas",
  );
  await verifierMiseEnPage(d, "page Sauvegarde");
}

const invoquer = (d: WebDriver, nom: string, args: object) =>
  d.executeAsyncScript(
    `const [nom, args, fini] = arguments;
     window.__VESTRIO__.invoke(nom, args).then((ok) => fini({ ok }), (ko) => fini({ ko: String(ko) }));`,
    nom,
    args,
  ) as Promise<{ ok?: unknown; ko?: string }>;

describe("sauvegarde", () => {
  it("« Faire la copie maintenant » range une archive complète dans le dossier de l'entreprise", async () => {
    const d = vestrio.driver;
    await ouvrirSauvegarde(d);
    await attendre(d, "Une copie chaque semaine");
    await attendre(d, "Jamais");
    await verifierAuxDeuxTailles(d, "sauvegarde-vide");

    await (await attendre(d, "Faire la copie maintenant")).click();
    await d.wait(
      async () => {
        for (const t of await d.findElements(By.css(".toast, [role=status]"))) {
          if ((await t.getText().catch(() => "")).startsWith("Sauvegarde prête · ")) return true;
        }
        return false;
      },
      60_000,
      "la copie ne se termine pas",
    );

    const locales = await invoquer(d, "sauvegardes_locales", { slug: "pelvarin" });
    const liste = locales.ok as { nom: string; chemin: string; taille: number }[];
    expect(liste).toHaveLength(1);
    expect(liste[0].nom).toMatch(/^Auto-pelvarin-\d{4}-\d{2}-\d{2}-\d{2}h\d{2}\.zip$/);
    const test = spawnSync("unzip", ["-tqq", liste[0].chemin], { encoding: "utf8" });
    expect(test.status, `${test.stdout}${test.stderr}`).toBe(0);
    const lu = JSON.parse(execFileSync("python3", [LECTEUR, liste[0].chemin], { encoding: "utf8", maxBuffer: 1 << 28 }));
    expect(lu.mauvaise).toBeNull();
    const noms: string[] = lu.entrees.map((e: { nom: string }) => e.nom);
    expect(noms[0]).toBe("tableaux/entreprise.csv");
    expect(noms.at(-1)).toBe("LISEZ-MOI.txt");
    const complet = JSON.parse(lu.entrees.find((e: { nom: string }) => e.nom === "donnees-completes.json").texte);
    expect(complet.entreprise.slug).toBe("pelvarin");
    expect(complet.tables.contacts.map((c: { nom: string }) => c.nom)).toContain("Julie Bernard");

    // The page lists the copy it made, and the history its row.
    await attendre(d, liste[0].nom, 15_000);
    await attendre(d, "Automatique", 15_000);
    await verifierAuxDeuxTailles(d, "sauvegarde-apres-copie");
  });
});
