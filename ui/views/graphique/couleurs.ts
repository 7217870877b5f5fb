// Series colours: the first takes the accent, the others the chart palette without the colour
// that looks most like the accent.

export const PALETTE_GRAPHIQUE: Record<"clair" | "sombre", string[]> = {
  clair: ["#2a78d6", "#eb6834", "#1baf7a", "#eda100", "#e87ba4", "#008300", "#6250d6", "#e34948"],
  sombre: ["#3987e5", "#d95926", "#199e70", "#c98500", "#d55181", "#008300", "#9085e9", "#e66767"],
};

function lineaire(c: number): number {
  const x = c / 255;
  return x <= 0.04045 ? x / 12.92 : ((x + 0.055) / 1.055) ** 2.4;
}

/** A #RRGGBB colour in the OKLab space, or null when not of that form. */
export function oklab(hex: string): [number, number, number] | null {
  const m = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(hex.trim());
  if (!m) return null;
  const [r, g, b] = [m[1], m[2], m[3]].map((h) => lineaire(parseInt(h, 16)));
  const l = Math.cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const mm = Math.cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const s = Math.cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return [
    0.2104542553 * l + 0.793617785 * mm - 0.0040720468 * s,
    1.9779984951 * l - 2.428592205 * mm + 0.4505937099 * s,
    0.0259040371 * l + 0.7827717662 * mm - 0.808675766 * s,
  ];
}

/** Positions (1-based) of the palette colours a series may take, given the accent. */
export function ordrePalette(accent: string, palette: string[]): number[] {
  const a = oklab(accent);
  const positions = palette.map((_, i) => i + 1);
  if (!a) return positions;
  let proche = 0;
  let meilleur = Infinity;
  palette.forEach((c, i) => {
    const o = oklab(c) as [number, number, number];
    const d = Math.hypot(o[0] - a[0], o[1] - a[1], o[2] - a[2]);
    if (d < meilleur) {
      meilleur = d;
      proche = i;
    }
  });
  return positions.filter((p) => p !== proche + 1);
}

export function couleurSerie(index: number, ordre: number[]): string {
  if (index === 0) return "var(--accent)";
  return `var(--gr-${ordre[(index - 1) % ordre.length]})`;
}

/** The accent and mode of the interface as the root element has them now. */
export function ordrePaletteCourant(): number[] {
  const racine = document.documentElement;
  const accent = getComputedStyle(racine).getPropertyValue("--accent");
  const mode = racine.dataset.mode === "clair" ? "clair" : "sombre";
  return ordrePalette(accent, PALETTE_GRAPHIQUE[mode]);
}
