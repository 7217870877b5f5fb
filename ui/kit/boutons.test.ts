// The kit's buttons stay readable: for each variant, at rest and under the mouse, in both palettes,
// the text keeps at least 4.5:1 contrast on its background. The colours are read from kit.css
// (the cascade of its `.bouton` rules) and from the theme's variables.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, test } from "vitest";
import { paletteAppliquee, variablesTheme, type Mode } from "./theme";

interface Regle {
  classes: string[];
  survol: boolean;
  inactif: boolean;
  specificite: number;
  ordre: number;
  declarations: Record<string, string>;
}

function reglesBouton(css: string): Regle[] {
  const regles: Regle[] = [];
  const sansCommentaires = css.replace(/\/\*[\s\S]*?\*\//g, "");
  for (const [, selecteurs, corps] of sansCommentaires.matchAll(/([^{}]+)\{([^}]*)\}/g)) {
    const declarations: Record<string, string> = {};
    for (const d of corps.split(";")) {
      const [p, ...v] = d.split(":");
      if (p && v.length) declarations[p.trim()] = v.join(":").trim();
    }
    for (const selecteur of selecteurs.split(",").map((s) => s.trim())) {
      if (!/^\.bouton(?![\w-])/.test(selecteur) || /\s/.test(selecteur)) continue;
      const classes = [...selecteur.matchAll(/\.([\w-]+)/g)].map((m) => m[1]);
      const pseudos = [...selecteur.matchAll(/:(?!not\()([\w-]+)/g)].map((m) => m[1]);
      regles.push({
        classes,
        survol: pseudos.includes("hover"),
        inactif: /(^|[^(]):disabled/.test(selecteur.replace(/:not\(:disabled\)/g, "")),
        specificite: classes.length + pseudos.length + (selecteur.includes(":not(:disabled)") ? 1 : 0),
        ordre: regles.length,
        declarations,
      });
    }
  }
  return regles;
}

/** The declared colour and background of a button of this variant, at rest or under the mouse. */
function style(regles: Regle[], variante: string, survol: boolean): { color: string; background: string } {
  const applicables = regles
    .filter((r) => !r.inactif && (!r.survol || survol) && r.classes.every((c) => c === "bouton" || c === variante))
    .sort((a, b) => a.specificite - b.specificite || a.ordre - b.ordre);
  const final: Record<string, string> = {};
  for (const r of applicables) Object.assign(final, r.declarations);
  return { color: final.color, background: final.background };
}

function resoudre(valeur: string, variables: Record<string, string>, dessous: string): string {
  if (valeur === "transparent") return dessous;
  const v = /^var\((--[\w-]+)\)$/.exec(valeur);
  return v ? variables[v[1]] : valeur;
}

function luminance(hex: string): number {
  const h = hex.replace("#", "");
  const plein = h.length === 3 ? [...h].map((c) => c + c).join("") : h;
  const [r, g, b] = [0, 2, 4]
    .map((i) => parseInt(plein.slice(i, i + 2), 16) / 255)
    .map((c) => (c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4));
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

function contraste(a: string, b: string): number {
  const [claire, sombre] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (claire + 0.05) / (sombre + 0.05);
}

const regles = reglesBouton(readFileSync(join(__dirname, "kit.css"), "utf8"));
const cas = (["clair", "sombre"] as Mode[]).flatMap((mode) =>
  ["normal", "principal", "discret", "danger"].flatMap((variante) =>
    [false, true].flatMap((survol) => ["--fond", "--surface"].map((dessous) => ({ mode, variante, survol, dessous }))),
  ),
);

describe("contraste des boutons du kit", () => {
  test("le calcul suit les rapports connus", () => {
    expect(contraste("#FFFFFF", "#000000")).toBeCloseTo(21, 5);
    expect(contraste("#767676", "#FFFFFF")).toBeCloseTo(4.54, 2);
  });

  test.each(cas)("$variante en $mode, survol $survol, posé sur $dessous : au moins 4,5:1", ({ mode, variante, survol, dessous }) => {
    const variables = variablesTheme(paletteAppliquee({ theme: { mode } }));
    const s = style(regles, variante, survol);
    const fond = resoudre(s.background, variables, variables[dessous]);
    const texte = resoudre(s.color, variables, variables["--texte"]);
    expect(fond, `fond de ${variante}`).toMatch(/^#[0-9a-f]{3,6}$/i);
    expect(texte, `texte de ${variante}`).toMatch(/^#[0-9a-f]{3,6}$/i);
    expect(contraste(texte, fond)).toBeGreaterThanOrEqual(4.5);
  });
});
