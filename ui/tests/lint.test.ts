// @vitest-environment node
import { ESLint } from "eslint";
import { fileURLToPath } from "node:url";
import { describe, expect, test } from "vitest";

const racine = fileURLToPath(new URL("..", import.meta.url));
const eslint = new ESLint({ cwd: racine });

async function regles(code: string, fichier: string): Promise<string[]> {
  const [resultat] = await eslint.lintText(code, { filePath: `${racine}/${fichier}` });
  return resultat.messages.map((m) => m.ruleId ?? m.message);
}

describe("règles du lint", () => {
  test.each([
    ["window.confirm dans une page", "export async function f() { return window.confirm('Sûr ?'); }", "no-restricted-properties"],
    ["window.alert dans une page", "export function f() { window.alert('Fait'); }", "no-restricted-properties"],
    ["confirm tout court", "export function f() { return confirm('Sûr ?'); }", "no-restricted-globals"],
    ["le pont natif hors de son module", "export const p = window.__VESTRIO__;", "no-restricted-syntax"],
  ])("%s est refusé", async (_nom, code, regle) => {
    expect(await regles(code, "views/Exemple.ts")).toContain(regle);
  });

  test("une page qui attend confirmer passe", async () => {
    const code = "import { confirmer } from '../kit';\nexport async function f() { return confirmer('Sûr ?'); }\n";
    expect(await regles(code, "views/Exemple.ts")).toEqual([]);
  });

  test("les sources de l'interface passent le lint", { timeout: 60_000 }, async () => {
    const resultats = await eslint.lintFiles(["."]);
    const fautes = resultats.flatMap((r) => r.messages.filter((m) => m.severity === 2).map((m) => `${r.filePath}:${m.line} ${m.ruleId}`));
    expect(fautes).toEqual([]);
  });
});
