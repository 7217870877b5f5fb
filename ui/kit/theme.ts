// The firm's theme, the two palettes the screen uses and the CSS variables drawn from them.

export type Mode = "sombre" | "clair";
export type Police = "inter" | "urbanist" | "nunito";

export interface Theme {
  mode: Mode;
  fond: string;
  surface: string;
  texte: string;
  accent: string;
  accent_texte: string;
  police: Police;
}

export const THEME_DEFAUT: Theme = {
  mode: "sombre",
  fond: "#08090B",
  surface: "#111317",
  texte: "#F2F3F5",
  accent: "#38B6FF",
  accent_texte: "#04121C",
  police: "inter",
};

export const POLICES: Record<Police, string> = {
  inter: '"Inter Variable", -apple-system, BlinkMacSystemFont, "Segoe UI", sans-serif',
  urbanist: '"Urbanist", -apple-system, BlinkMacSystemFont, "Segoe UI", sans-serif',
  nunito: '"Nunito Variable", "Arial Rounded MT Bold", -apple-system, "Segoe UI", sans-serif',
};

const PALETTES: Record<Mode, Theme> = {
  sombre: {
    mode: "sombre",
    fond: "#0E0E10",
    surface: "#18181B",
    texte: "#F4F4F5",
    accent: "#F4F4F5",
    accent_texte: "#18181B",
    police: "urbanist",
  },
  clair: {
    mode: "clair",
    fond: "#F4F4F5",
    surface: "#FFFFFF",
    texte: "#18181B",
    accent: "#18181B",
    accent_texte: "#FFFFFF",
    police: "urbanist",
  },
};

export interface AvecTheme {
  theme?: Partial<Theme> | null;
}

function canaux(couleur: string): number[] {
  const hex = couleur.replace("#", "").padEnd(6, "0");
  return [0, 2, 4].map((i) => parseInt(hex.slice(i, i + 2), 16) || 0);
}

/** The colour a fraction t of the way from a to b. */
export function melanger(a: string, b: string, t: number): string {
  const ca = canaux(a);
  const cb = canaux(b);
  return `#${ca
    .map((v, i) =>
      Math.round(v + (cb[i] - v) * t)
        .toString(16)
        .padStart(2, "0"),
    )
    .join("")}`;
}

export function themeEntreprise(entreprise?: AvecTheme | null): Theme {
  return { ...THEME_DEFAUT, ...(entreprise?.theme ?? {}) };
}

export function paletteAppliquee(entreprise?: AvecTheme | null): Theme {
  return PALETTES[themeEntreprise(entreprise).mode === "clair" ? "clair" : "sombre"];
}

/** The CSS variables of the applied palette. */
export function variablesTheme(p: Theme): Record<string, string> {
  const m = melanger;
  const clair = p.mode === "clair";
  return {
    "--fond": p.fond,
    "--surface": p.surface,
    "--surface-2": clair ? m(p.fond, p.texte, 0.05) : m(p.surface, p.texte, 0.04),
    "--survol": clair ? m(p.fond, p.texte, 0.07) : m(p.surface, p.texte, 0.07),
    "--bord": clair ? "#E7E7EA" : m(p.fond, p.texte, 0.12),
    "--bord-fort": clair ? m(p.fond, p.texte, 0.18) : m(p.fond, p.texte, 0.19),
    "--texte": p.texte,
    "--doux": clair ? m(p.texte, p.fond, 0.45) : m(p.texte, p.fond, 0.42),
    "--accent": p.accent,
    "--accent-texte": p.accent_texte,
    "--accent-doux": clair ? "#EDEDF0" : m(p.fond, p.accent, 0.12),
    "--accent-survol": m(p.accent, p.accent_texte, 0.14),
    "--rouge": clair ? "#DC2626" : "#EF4444",
    "--rouge-survol": clair ? "#B91C1C" : "#F87171",
    "--vert": clair ? "#16A34A" : "#22C55E",
    "--orange": clair ? "#71717A" : "#A1A1AA",
    "--violet": clair ? "#52525B" : "#A1A1AA",
    "--barre": clair ? m(p.fond, p.texte, 0.025) : m(p.fond, "#000000", 0.25),
    "--ombre": clair ? "0 1px 2px rgba(30,20,10,.06), 0 4px 16px rgba(30,20,10,.06)" : "0 1px 2px rgba(0,0,0,.3)",
    "--police": POLICES[p.police] ?? POLICES.inter,
    "color-scheme": clair ? "light" : "dark",
  };
}

export function appliquerTheme(entreprise: AvecTheme | null): void {
  const p = paletteAppliquee(entreprise);
  const racine = document.documentElement;
  for (const [nom, valeur] of Object.entries(variablesTheme(p))) racine.style.setProperty(nom, valeur);
  racine.dataset.mode = p.mode;
}
