// The real program driven by WebKitWebDriver: the page calls commands through the real bridge,
// requests without the invoke key are refused, and the built-in calls obey the permission sets.
import { describe, expect, it } from "vitest";
import { copyFileSync, mkdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { vestrioPourLesTests } from "./outils/vestrio";

const fauxClaude = join(dirname(fileURLToPath(import.meta.url)), "../creation/faux_claude");
const refus = "Requête refusée : elle ne vient pas de la fenêtre de Vestrio.";

describe("le pont de la vraie fenêtre", () => {
  // The engine tool is our fake (found in the profile's .local/bin), playing a run of a few lines.
  const vestrio = vestrioPourLesTests({ environnement: { FAUX_CLAUDE_SCENARIO: "lignes" } });

  it("sert l'interface embarquée sous notre schéma", async () => {
    expect(await vestrio.driver.getCurrentUrl()).toBe("vestrio://app/index.html");
    expect(await vestrio.driver.getTitle()).toBe("Vestrio");
    // The interface's module scripts load and draw under the entry page's content policy.
    await vestrio.driver.wait(
      async () => vestrio.driver.executeScript("return document.querySelector('#root').childElementCount > 0;"),
      20_000,
    );
  });

  it.each([
    ["dossier", {}, { ok: "DOCUMENTS/Brenmoor" }],
    ["dossier", { marque: null }, { ok: "DOCUMENTS/Brenmoor" }],
    ["commande_inconnue", {}, { ko: "Command commande_inconnue not found" }],
    ["plugin:app|version", {}, { ok: "0.31.0" }],
    ["plugin:app|name", {}, { ok: "Vestrio" }],
    ["plugin:window|is_maximized", {}, { ok: false }],
    ["plugin:process|exit", { code: 0 }, { ko: "Command plugin:process|exit not allowed by ACL" }],
    ["plugin:window|set_title", { value: "x" }, { ko: "Command plugin:window|set_title not allowed by ACL" }],
    ["plugin:tray|new", {}, { ko: "plugin tray not found" }],
    ["plugin:opener|open_url", { url: "file:///etc/passwd" }, { ko: "Not allowed to open url file:///etc/passwd" }],
  ])("%s %j", async (nom, args, attendu) => {
    const documents = join(vestrio.home, "Documents");
    const resultat = await vestrio.invoke(nom, args);
    expect(JSON.parse(JSON.stringify(resultat).replaceAll(documents, "DOCUMENTS"))).toEqual(attendu);
  });

  it("route les appels plugin:updater vers le module de mise à jour", async () => {
    // The test build's manifest address answers nothing: the check fails in the module's own words.
    const resultat = await vestrio.invoke("plugin:updater|check", {});
    expect(resultat).toHaveProperty("ko");
    const texte = (resultat as { ko: string }).ko;
    expect(texte).not.toMatch(/not allowed by ACL|not found/);
    expect(texte.length).toBeGreaterThan(0);
  });

  it("refuse les requêtes sans la clé d'appel", async () => {
    const resultats = await vestrio.driver.executeAsyncScript(
      `
      const fini = arguments[arguments.length - 1];
      const poste = (message) => window.webkit.messageHandlers.vestrio.postMessage(message).then((t) => JSON.parse(t));
      Promise.all([
        poste(JSON.stringify({ nom: "dossier", args: {} })),
        poste(JSON.stringify({ cle: "0".repeat(32), nom: "plugin:app|version", args: {} })),
        fetch("vestrio://app/__commande/ecrire_upload", { method: "POST", body: new ArrayBuffer(3), headers: { ` +
        `nom: "a.txt", marque: "M" } })
          .then(async (r) => ({ statut: r.status, corps: await r.json() })),
      ]).then(fini, (e) => fini(String(e)));`,
    );
    expect(resultats).toEqual([
      { ok: false, erreur: refus },
      { ok: false, erreur: refus },
      { statut: 403, corps: { ok: false, erreur: refus } },
    ]);
  });

  it("fait passer les octets d'un téléversement par la commande, clé comprise", async () => {
    const resultat = await vestrio.driver.executeAsyncScript(`
      const fini = arguments[arguments.length - 1];
      window.__VESTRIO__.invokeOctets("ecrire_upload", new TextEncoder().encode("bonjour").buffer, { marque: "Essai" })
        .then((ok) => fini({ ok }), (ko) => fini({ ko: String(ko) }));`);
    expect(resultat).toEqual({ ko: "nom manquant" });
  });

  it("fait arriver les lignes d'un lancement du moteur jusqu'à la page, la fin après la dernière", async () => {
    const bin = join(vestrio.home, ".local/bin");
    mkdirSync(bin, { recursive: true });
    copyFileSync(fauxClaude, join(bin, "claude"));
    const recus = (await vestrio.driver.executeAsyncScript(`
      const fini = arguments[arguments.length - 1];
      const recus = [];
      let run = null;
      const arrets = ["claude-evt", "claude-err", "claude-fin"].map((nom) =>
        window.__VESTRIO__.ecouter(nom, (charge) => {
          recus.push([nom, charge]);
          if (nom === "claude-fin" && charge.run === run) {
            arrets.forEach((arreter) => arreter());
            fini({ run, recus });
          }
        }),
      );
      window.__VESTRIO__.invoke("lancer", { marque: "acme", message: "Un post", session: null })
        .then((id) => { run = id; }, (erreur) => fini({ erreur: String(erreur) }));`)) as {
      run: string;
      recus: [string, { run: string; ligne: string }][];
    };
    expect(recus.run).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    const lignes = (nom: string) => recus.recus.filter(([n, c]) => n === nom && c.run === recus.run).map(([, c]) => c.ligne);
    expect(lignes("claude-evt")).toEqual(['{"type":"system"}', "CR final", "CR\rdedans", "sans fin de ligne"]);
    expect(lignes("claude-fin")).toEqual(["3"]);
    expect(recus.recus.at(-1)?.[0]).toBe("claude-fin");
  });
});
