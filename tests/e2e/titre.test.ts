// The desktop window's own title, as the window system shows it, follows the page: the firm's name
// while a firm is open, the program's name again after leaving it.
import { describe, expect, it } from "vitest";
import { execFileSync } from "node:child_process";
import { By, type WebDriver } from "selenium-webdriver";
import { classe } from "./outils/miseEnPage";
import { attendre, dansPelvarin } from "./outils/pelvarin";

// The titles of the program's visible top-level windows, read from the X server.
function titresFenetres(): string[] {
  try {
    const ids = execFileSync("xdotool", ["search", "--onlyvisible", "--classname", "vestrio"], { encoding: "utf8" })
      .split("\n")
      .filter(Boolean);
    return ids.map((id) => execFileSync("xdotool", ["getwindowname", id], { encoding: "utf8" }).trim());
  } catch {
    return [];
  }
}

async function attendreTitre(d: WebDriver, attendu: string): Promise<void> {
  let vus: string[] = [];
  await d
    .wait(async () => {
      vus = titresFenetres();
      return vus.includes(attendu);
    }, 10_000)
    .catch(() => {
      throw new Error(`la fenêtre ne s'appelle pas « ${attendu} » (titres : ${JSON.stringify(vus)})`);
    });
}

const vestrio = dansPelvarin();

describe("le titre de la fenêtre", () => {
  it("suit l'entreprise ouverte, puis revient à « Vestrio » quand on la quitte", async () => {
    const d = vestrio.driver;
    await attendreTitre(d, "Pelvarin — Vestrio");
    expect(
      await d.executeAsyncScript(
        `const fini = arguments[0];
       window.__VESTRIO__.invoke("plugin:window|title", {}).then(fini, (ko) => fini(String(ko)));`,
      ),
    ).toBe("Pelvarin — Vestrio");

    await (await d.findElement(By.css(`${classe("entete-compte")} > button`))).click();
    await (await attendre(d, "Changer d'entreprise")).click();
    await d.wait(
      async () => (await d.findElements(By.css(`button${classe("carte-entreprise")}`))).length > 0,
      10_000,
      "pas de choix d'entreprise",
    );
    await attendreTitre(d, "Vestrio");
    expect(titresFenetres()).not.toContain("Pelvarin — Vestrio");

    await (await d.findElement(By.css(`button${classe("carte-entreprise")}`))).click();
    await attendreTitre(d, "Pelvarin — Vestrio");
  });
});
