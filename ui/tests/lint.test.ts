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
    ["une constante en kCamel", "export const kDelaiMs = 500;", "no-restricted-syntax"],
  ])("%s est refusé", async (_nom, code, regle) => {
    expect(await regles(code, "views/Exemple.ts")).toContain(regle);
  });

  test("une constante en kCamel est refusée aussi dans un test", async () => {
    expect(await regles("export const kDelaiMs = 500;\n", "views/Exemple.test.ts")).toContain("no-restricted-syntax");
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
    [
      "le kit importe une règle de vente",
      "import { ventilerTva } from '../ventes/totaux';\nexport default ventilerTva;\n",
      "kit/Exemple.ts",
    ],
    [
      "la couche de données importe le kit",
      "import { useContexte } from '../kit/contexte';\nexport default useContexte;\n",
      "donnees/Exemple.ts",
    ],
    ["le vocabulaire des posts réexporte une règle de vente", "export { totauxDoc } from '../ventes/documents';\n", "posts/Exemple.ts"],
    ["une règle de vente charge une page", "export const m = () => import('../views/Contacts');\n", "ventes/Exemple.ts"],
    [
      "une page entre dans le dossier d'une autre",
      "import { chiffresSemaine } from '../rdv/agenda';\nexport default chiffresSemaine;\n",
      "views/rappels/Exemple.ts",
    ],
    [
      "un module de page entre dans le dossier d'une autre",
      "import { jourRdv } from './rdv/agenda';\nexport default jourRdv;\n",
      "views/Contacts.tsx",
    ],
  ])("%s : refusé", async (_nom, code, fichier) => {
    expect(await regles(code, fichier)).toEqual(["pieces/sens"]);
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
    ["le shell importe une page", "import Caisse from '../views/Caisse';\nexport default Caisse;\n", "shell/Exemple.ts"],
    ["le kit importe la couche de données", "import { base } from '../donnees/base';\nexport default base;\n", "kit/Exemple.ts"],
    [
      "une page importe ce que les pages partagent",
      "import { useConnexions } from '../connexions/donnees';\nimport { Graphique } from " +
        "'../graphique/Carte';\nexport { useConnexions, Graphique };\n",
      "views/compta/Exemple.ts",
    ],
    [
      "la fiche client montre la carte fidélité",
      "import { CarteFidelite } from '../fidelite/CarteFidelite';\nexport default CarteFidelite;\n",
      "views/contacts/Exemple.tsx",
    ],
    [
      "une page importe son propre dossier et les types de lignes",
      "import { useRappels } from './rappels/donnees';\nimport type { RendezVous } from " +
        "'../donnees/lignes';\nexport type R = RendezVous;\nexport default useRappels;\n",
      "views/Rappels.tsx",
    ],
    [
      "le tri des mails et les mails ne font qu'une page",
      "import { trierMaintenant } from '../TriMails';\nimport { Redaction } from " +
        "'../mails/Redaction';\nexport { trierMaintenant, Redaction };\n",
      "views/triMails/Exemple.ts",
    ],
  ])("%s : permis", async (_nom, code, fichier) => {
    expect(await regles(code, fichier)).toEqual([]);
  });

  test("une page qui attend confirmer passe", async () => {
    const code = "import { confirmer } from '../kit';\nexport async function f() { return confirmer('Sûr ?'); }\n";
    expect(await regles(code, "views/Exemple.ts")).toEqual([]);
  });
});
