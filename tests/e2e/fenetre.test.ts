// The real window: a link click goes to the desktop's default handler under the address rules,
// and the browser storage of the page survives a restart of the program.
import { afterEach, describe, expect, it } from "vitest";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By } from "selenium-webdriver";
import { demarrerVestrio, nouveauHome, supprimerHome, type SessionVestrio } from "./outils/vestrio";

// A default handler for http(s), mailto and tel that only writes down the addresses it is given.
function installerEnregistreur(home: string): string {
  const journal = join(home, "ouvertures.txt");
  const applications = join(home, ".local/share/applications");
  mkdirSync(applications, { recursive: true });
  const script = join(home, "enregistreur.sh");
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${journal}'\n`, { mode: 0o755 });
  writeFileSync(
    join(applications, "enregistreur.desktop"),
    [
      "[Desktop Entry]",
      "Type=Application",
      "Name=Enregistreur",
      `Exec=${script} %u`,
      "MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;x-scheme-handler/tel;",
      "",
    ].join("\n"),
  );
  const associations = ["http", "https", "mailto", "tel"].map((s) => `x-scheme-handler/${s}=enregistreur.desktop`);
  writeFileSync(join(home, ".config/mimeapps.list"), `[Default Applications]\n${associations.join("\n")}\n`);
  return journal;
}

async function attendreLignes(journal: string, nombre: number): Promise<string[]> {
  const fin = Date.now() + 10_000;
  for (;;) {
    const lignes = existsSync(journal) ? readFileSync(journal, "utf8").split("\n").filter(Boolean) : [];
    if (lignes.length >= nombre || Date.now() > fin) return lignes;
    await new Promise((r) => setTimeout(r, 100));
  }
}

describe("la vraie fenêtre", () => {
  let vestrio: SessionVestrio | undefined;
  const homes: string[] = [];
  afterEach(async () => {
    await vestrio?.arreter();
    vestrio = undefined;
    for (const home of homes.splice(0)) supprimerHome(home);
  });

  it("envoie un clic de lien au programme par défaut du bureau, sans quitter la page", async () => {
    const home = nouveauHome();
    homes.push(home);
    const journal = installerEnregistreur(home);
    vestrio = await demarrerVestrio({ home });
    const { driver } = vestrio;
    await driver.executeScript(`
      document.body.innerHTML = '<a id="nouvel" href="https://exemple.fr/aide?x=1" target="_blank">aide</a>'
        + '<a id="courriel" href="mailto:contact@exemple.fr">écrire</a>'
        + '<a id="fichier" href="file:///etc/hostname" target="_blank">fichier</a>';`);
    await driver.findElement(By.id("nouvel")).click();
    await driver.findElement(By.id("fichier")).click();
    await driver.findElement(By.id("courriel")).click();
    const lignes = await attendreLignes(journal, 2);
    expect(lignes).toEqual(["https://exemple.fr/aide?x=1", "mailto:contact@exemple.fr"]);
    expect(await driver.getCurrentUrl()).toBe("vestrio://app/index.html");
  });

  it.each([
    ["Return", true],
    ["Escape", false],
  ])("répond à confirm() par la boîte native, plus tard (touche %s)", async (touche, attendu) => {
    vestrio = await demarrerVestrio();
    const { driver } = vestrio;
    const immediat = await driver.executeScript(`
      window.reponse = "en attente";
      const promesse = window.confirm("Supprimer la facture ?");
      promesse.then((oui) => { window.reponse = oui; });
      return promesse instanceof Promise;`);
    expect(immediat).toBe(true);
    await new Promise((r) => setTimeout(r, 700));
    expect(await driver.executeScript("return window.reponse;")).toBe("en attente");
    execFileSync("xdotool", ["key", touche]);
    await driver.wait(async () => (await driver.executeScript("return window.reponse;")) !== "en attente", 10_000);
    expect(await driver.executeScript("return window.reponse;")).toBe(attendu);
  });

  it("parle français même quand le système est réglé dans une autre langue", async () => {
    vestrio = await demarrerVestrio({ environnement: { LANGUAGE: "en_US:en", LANG: "en_US.UTF-8", LC_TIME: "en_US.UTF-8" } });
    const { driver } = vestrio;
    expect(await driver.executeScript("return [navigator.language, new Intl.DateTimeFormat().format(new Date(2026, 11, 17))];")).toEqual([
      "fr-FR",
      "17/12/2026",
    ]);
  });

  it("compte à l'heure de Paris même quand l'ordinateur est réglé sur un autre fuseau", async () => {
    vestrio = await demarrerVestrio({ environnement: { TZ: "America/New_York" } });
    expect(
      await vestrio.driver.executeScript(
        "return [Intl.DateTimeFormat().resolvedOptions().timeZone, new " +
          "Date('2026-12-17T08:00:00Z').getHours(), new Date('2026-07-17T08:00:00Z').getHours()];",
      ),
    ).toEqual(["Europe/Paris", 9, 10]);
  });

  it("garde le stockage du navigateur d'un lancement à l'autre", async () => {
    const home = nouveauHome();
    homes.push(home);
    vestrio = await demarrerVestrio({ home });
    await vestrio.driver.executeScript("localStorage.setItem('sb-session', JSON.stringify({ jeton: 'gardé ✓' }));");
    await vestrio.arreter();
    vestrio = await demarrerVestrio({ home });
    expect(await vestrio.driver.executeScript("return localStorage.getItem('sb-session');")).toBe('{"jeton":"gardé ✓"}');
    expect(existsSync(join(home, ".config/fr.brenmoor.app/webview"))).toBe(true);
  });
});
