import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { cheminQr, encoderQr, penalite, TROP_LONG } from "./encoderQr";

const dossier = mkdtempSync(join(tmpdir(), "qr-"));
afterAll(() => rmSync(dossier, { recursive: true, force: true }));

// zbarimg reads SVG through ImageMagick, which mis-draws unit squares scaled up by a view box or a
// transform: the path of cheminQr is written out at 8 px a module, with the quiet zone of 4 modules.
const PIXELS = 8;
function lireAvecZbar(texte: string): string {
  const m = encoderQr(texte);
  const cote = (m.length + 8) * PIXELS;
  const chemin = cheminQr(m).replace(
    /M(\d+) (\d+)h1v1h-1z/g,
    (_, x: string, y: string) => `M${(Number(x) + 4) * PIXELS} ${(Number(y) + 4) * PIXELS}h${PIXELS}v${PIXELS}h-${PIXELS}z`,
  );
  const svg =
    `<svg xmlns="http://www.w3.org/2000/svg" width="${cote}" height="${cote}">` +
    `<rect width="${cote}" height="${cote}" fill="#fff"/><path d="${chemin}" fill="#000"/></svg>`;
  const fichier = join(dossier, "qr.svg");
  writeFileSync(fichier, svg);
  return execFileSync("zbarimg", ["--raw", "-q", "-Sbinary", fichier], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] }).replace(
    /\n$/,
    "",
  );
}

describe("encoderQr", () => {
  it.each([
    ["14 bytes", "a".repeat(14), 21],
    ["15 bytes", "a".repeat(15), 25],
    ["7 accented letters are 14 bytes", "é".repeat(7), 21],
    ["8 accented letters are 16 bytes", "é".repeat(8), 25],
    ["2331 bytes", "x".repeat(2331), 177],
  ])("%s", (_, texte, cote) => {
    const m = encoderQr(texte);
    expect(m.length).toBe(cote);
    expect(m.every((ligne) => ligne.length === cote)).toBe(true);
  });

  it.each([
    ["2332 bytes", "x".repeat(2332)],
    ["1166 accented letters", "é".repeat(1166)],
  ])("refuses %s", (_, texte) => {
    expect(() => encoderQr(texte)).toThrow(TROP_LONG);
  });

  it.each([
    ["a payment link", "https://buy.stripe.com/test_14k8yY3Ab0cd5Yc000"],
    ["accents and signs", "Caisse Pelvarin · 12,30 € — merci ! àéèùç"],
    ["a version with its version blocks", "https://exemple.fr/paiement?ref=".padEnd(300, "z")],
    ["a long text over many blocks", Array.from({ length: 120 }, (_, i) => `ligne ${i};`).join("")],
    ["a single byte", "1"],
  ])("reads back %s through a real decoder", (_, texte) => {
    expect(lireAvecZbar(texte)).toBe(texte);
  });

  it("scores runs, blocks and the dark balance", () => {
    const clair = Array.from({ length: 5 }, () => new Array<boolean>(5).fill(false));
    // 10 runs of 5 (3 points each), 16 blocks of 2 × 2 (3 each), 0 % dark (10 × 10)
    expect(penalite(clair)).toBe(30 + 48 + 100);
    const damier = Array.from({ length: 4 }, (_, y) => Array.from({ length: 4 }, (_, x) => (x + y) % 2 === 0));
    expect(penalite(damier)).toBe(0);
  });

  it("draws one unit square per dark module", () => {
    expect(
      cheminQr([
        [true, false],
        [false, true],
      ]),
    ).toBe("M0 0h1v1h-1zM1 1h1v1h-1z");
  });
});
