// The real program: an uncaught error and an unhandled rejection in the page reach erreurs.log in the
// own folder, through the interface's listeners and the native journal command.
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { vestrioPourLesTests } from "./outils/vestrio";

describe("le journal des erreurs de la vraie fenêtre", () => {
  const vestrio = vestrioPourLesTests();

  it("une erreur non attrapée et une promesse rejetée arrivent dans erreurs.log", async () => {
    const fichier = join(vestrio.home, "Documents/Brenmoor/erreurs.log");
    const lire = () => (existsSync(fichier) ? readFileSync(fichier, "utf8") : "");
    // The interface has mounted (its listeners are installed before the root screen).
    await vestrio.driver.wait(
      async () => vestrio.driver.executeScript("return document.querySelector('#root').childElementCount > 0;"),
      20_000,
    );
    await vestrio.driver.executeScript(`
      setTimeout(() => { throw new Error("essai de bout en bout"); }, 0);
      setTimeout(() => { Promise.reject(new Error("rejet de bout en bout")); }, 50);`);
    await vestrio.driver.wait(async () => lire().includes("rejet de bout en bout"), 20_000);
    const texte = lire();
    expect(texte).toMatch(/^\[\d+\] erreur · essai de bout en bout\n/m);
    expect(texte).toMatch(/^\[\d+\] promesse · rejet de bout en bout\n/m);
    expect(texte.indexOf("erreur · essai")).toBeLessThan(texte.indexOf("promesse · rejet"));
  });
});
