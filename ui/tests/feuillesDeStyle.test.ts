// Only the theme and the kit style the whole window. Every other style sheet is a CSS Module whose
// rules all name one of its own classes, so that no page loaded later changes another page's look.
import { readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";
import { expect, test } from "vitest";

const racine = join(__dirname, "..");

function feuilles(dossier: string): string[] {
  return readdirSync(dossier, { withFileTypes: true }).flatMap((e) => {
    if (e.name === "node_modules" || e.name === "dist") return [];
    const chemin = join(dossier, e.name);
    return e.isDirectory() ? feuilles(chemin) : e.name.endsWith(".css") ? [relative(racine, chemin)] : [];
  });
}

/** The selectors of a sheet's style rules, keyframes left out. */
function selecteurs(css: string): string[] {
  const texte = css.replace(/\/\*[\s\S]*?\*\//g, "").replace(/@keyframes[^{]*\{(?:[^{}]*\{[^}]*\})*[^}]*\}/g, "");
  return [...texte.matchAll(/([^{};]+)\{[^{}]*\}/g)].flatMap((m) => m[1].split(",").map((s) => s.trim()));
}

/** A selector that reaches outside its module: it names no class of its own. */
function sortDuModule(selecteur: string): boolean {
  return !/\.-?[A-Za-z_]/.test(selecteur.replace(/:global\([^)]*\)/g, ""));
}

const toutes = feuilles(racine);

test("les feuilles globales ne sont que celles du kit", () => {
  const globales = toutes.filter((f) => !f.endsWith(".module.css"));
  expect(globales.filter((f) => !f.startsWith("kit/"))).toEqual([]);
  expect(globales).toContain("kit/kit.css");
});

test.each([
  [".barre { height: 100%; }", []],
  ["kbd { padding: 1px; }", ["kbd"]],
  [":root { --x: 1; }", [":root"]],
  [":global(.tableau) tr { opacity: 1; }", [":global(.tableau) tr"]],
  [":global(.tableau) tr.archive { opacity: .5; }", []],
  ["@keyframes tour { to { transform: rotate(1turn); } }\n.a { animation: tour 1s; }", []],
  ["@container (max-width: 720px) { .a, p { margin: 0; } }", ["p"]],
])("une règle hors de son module se voit : %s", (css, attendus) => {
  expect(selecteurs(css).filter(sortDuModule)).toEqual(attendus);
});

test.each(toutes.filter((f) => f.endsWith(".module.css")))("%s : chaque règle nomme une classe du module", (feuille) => {
  expect(selecteurs(readFileSync(join(racine, feuille), "utf8")).filter(sortDuModule)).toEqual([]);
});
