import { beforeAll, describe, expect, it } from "vitest";
import { chargerPdf } from "./bibliotheque";
import { relirePdf } from "./lecturePdf";
import { pdfTicketSync, type Bloc } from "./ticket";

beforeAll(async () => {
  await chargerPdf();
});

const hauteur = (blocs: Bloc[]) => pdfTicketSync(blocs).internal.pageSize.getHeight();
const ligne = (i: number): Bloc => ({ g: `Article ${i}`, d: "1,00 €" });

describe("ticket PDF on an 80 mm roll", () => {
  it.each([
    ["5 blocks stay on a page of exactly 80 mm", Array.from({ length: 5 }, (_, i) => ligne(i)), 80],
    // 12 mm, then 40 one-line blocks at 9 pt of 9 × 0.45 + 1.2 mm each
    ["40 blocks make the page as high as they need", Array.from({ length: 40 }, (_, i) => ligne(i)), 222],
    ["a rule takes 4 mm", [...Array.from({ length: 30 }, (_, i) => ligne(i)), { trait: true }], 12 + 30 * 5.25 + 4],
  ])("%s", (_, blocs, attendu) => {
    expect(pdfTicketSync(blocs).internal.pageSize.getWidth()).toBeCloseTo(80, 3);
    expect(hauteur(blocs)).toBeCloseTo(attendu, 3);
  });

  it("wraps a long text without a right part at 70 mm, and adds its lines to the height", () => {
    const long = "Un article au nom très long qui ne tient pas sur une seule ligne de ticket de caisse, même en petit";
    const une = hauteur(Array.from({ length: 40 }, (_, i) => ligne(i)));
    expect(hauteur([...Array.from({ length: 39 }, (_, i) => ligne(i)), { g: long }])).toBeGreaterThan(une + 9 * 0.45);
  });

  it("writes the blocks' texts, French spaces and minus signs in plain forms", () => {
    const { texte, pages } = relirePdf(
      pdfTicketSync([
        { g: "Pelvarin SAS", gras: true, centre: true, grand: true },
        { trait: true },
        { g: "Remise 10 %", d: "\u2212 1,20\u00a0€" },
        { g: "TOTAL TTC", d: "1\u202f234,50\u00a0€", gras: true, grand: true },
        { g: "Rendu", d: "7,70\u00a0€" },
      ]),
    );
    expect(pages).toHaveLength(1);
    for (const t of ["Pelvarin SAS", "Remise 10 %", "- 1,20 €", "TOTAL TTC", "1 234,50 €", "Rendu", "7,70 €"]) expect(texte).toContain(t);
  });
});
