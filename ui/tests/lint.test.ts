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
    [
      "une fonction du service appelée hors d'appelRpc",
      "import { base } from '../donnees';\nexport const f = () => base.rpc('chat_non_lus', {});",
      "no-restricted-syntax",
    ],
    ["window.localStorage sans garde", "export const v = window.localStorage.getItem('x');", "no-restricted-properties"],
    ["localStorage tout court", "export const v = localStorage.getItem('x');", "no-restricted-globals"],
  ])("%s est refusé", async (_nom, code, regle) => {
    expect(await regles(code, "views/Exemple.ts")).toContain(regle);
  });

  test.each([
    ["une page importe un écran racine", "import Racine from '../shell/Racine';\nexport default Racine;\n", "views/Exemple.ts"],
    [
      "une page importe l'écran principal",
      "import { EspaceTravail } from '../../shell/principal/EspaceTravail';\nexport default EspaceTravail;\n",
      "views/contacts/Exemple.tsx",
    ],
    [
      "la couche de données importe le shell",
      "import { journaliser } from '../shell/journal';\nexport default journaliser;\n",
      "donnees/Exemple.ts",
    ],
    ["le kit importe le shell", "import type { X } from '../shell/modules';\nexport type Y = X;\n", "kit/Exemple.ts"],
    ["la plateforme importe la couche de données", "import { base } from '../donnees';\nexport default base;\n", "plateforme/Exemple.ts"],
    ["le vocabulaire des posts importe une page", "import Skills from '../views/Skills';\nexport default Skills;\n", "posts/Exemple.ts"],
    [
      "le vocabulaire des posts importe le shell",
      "import { journaliser } from '../shell/journal';\nexport default journaliser;\n",
      "posts/Exemple.ts",
    ],
    ["la plateforme importe le kit", "import { toast } from '../kit/toast';\nexport default toast;\n", "plateforme/Exemple.ts"],
  ])("%s : refusé", async (_nom, code, fichier) => {
    expect(await regles(code, fichier)).toContain("no-restricted-imports");
  });

  test.each([
    [
      "une page importe la plateforme",
      "import { ecouterGlisserDeposer } from '../plateforme/glisserDeposer';\nexport default ecouterGlisserDeposer;\n",
      "views/Exemple.ts",
    ],
    [
      "la couche de données importe le pont",
      "import { appeler } from '../plateforme/pont';\nexport default appeler;\n",
      "donnees/Exemple.ts",
    ],
    [
      "une page importe le vocabulaire des posts",
      "import { RESEAUX_POST } from '../posts/demandes';\nexport default RESEAUX_POST;\n",
      "views/Exemple.ts",
    ],
    ["le shell importe une page", "import { PAGES } from '../views/pages';\nexport default PAGES;\n", "shell/Exemple.ts"],
  ])("%s : permis", async (_nom, code, fichier) => {
    expect(await regles(code, fichier)).toEqual([]);
  });

  test("une page qui attend confirmer passe", async () => {
    const code = "import { confirmer } from '../kit';\nexport async function f() { return confirmer('Sûr ?'); }\n";
    expect(await regles(code, "views/Exemple.ts")).toEqual([]);
  });

  test("les sources de l'interface passent le lint", { timeout: 180_000 }, async () => {
    const resultats = await eslint.lintFiles(["."]);
    const fautes = resultats.flatMap((r) => r.messages.filter((m) => m.severity === 2).map((m) => `${r.filePath}:${m.line} ${m.ruleId}`));
    expect(fautes).toEqual([]);
  });
});
