import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { echapperHtml, htmlTicket, imprimerTicket, DELAI_IMPRESSION, DUREE_CADRE } from "./impressionTicket";
import type { Bloc } from "./ticket";

const enregistrerPdfTicket = vi.fn();
vi.mock("./ticket", async (original) => ({
  ...(await original<typeof import("./ticket")>()),
  enregistrerPdfTicket: (...a: unknown[]) => enregistrerPdfTicket(...a),
}));

const BLOCS: Bloc[] = [{ g: 'Café <noir> & "sucre"', d: "2,00 €", gras: true }, { trait: true }, { g: "Merci", centre: true, petit: true }];
const cadre = () => document.querySelector("iframe");

beforeEach(() => {
  vi.useFakeTimers();
  enregistrerPdfTicket.mockReset();
  enregistrerPdfTicket.mockResolvedValue(undefined);
});
afterEach(() => {
  vi.useRealTimers();
  document.body.innerHTML = "";
});

describe("printing on the roll", () => {
  it("escapes the blocks' texts and the title, on an 80 mm page", () => {
    expect(echapperHtml(`<a href="x">&</a>`)).toBe("&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;");
    const html = htmlTicket(BLOCS, "Ticket <1>");
    expect(html).toContain("<title>Ticket &lt;1&gt;</title>");
    expect(html).toContain("@page { size: 80mm auto; margin: 4mm; }");
    expect(html).toContain('<div class="b g"><span>Café &lt;noir&gt; &amp; &quot;sucre&quot;</span><span class="d">2,00 €</span></div>');
    expect(html).toContain('<div class="t"></div><div class="b c p"><span>Merci</span></div>');
  });

  it("writes the page into an invisible frame, opens the print dialog 120 ms later and removes the frame a minute after", () => {
    imprimerTicket(BLOCS, "Ticket 000012");
    const f = cadre()!;
    expect([f.style.position, f.style.width, f.style.height, f.style.right, f.style.bottom]).toEqual(["fixed", "0px", "0px", "0px", "0px"]);
    expect(f.contentDocument?.title).toBe("Ticket 000012");
    const imprimer = vi.spyOn(f.contentWindow!, "print").mockImplementation(() => {});
    vi.advanceTimersByTime(DELAI_IMPRESSION - 1);
    expect(imprimer).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(imprimer).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(DUREE_CADRE - 1);
    expect(cadre()).not.toBeNull();
    vi.advanceTimersByTime(1);
    expect(cadre()).toBeNull();
    expect(enregistrerPdfTicket).not.toHaveBeenCalled();
  });

  it("saves the PDF instead when the print dialog cannot open", () => {
    imprimerTicket(BLOCS, "Clôture Z0003");
    vi.spyOn(cadre()!.contentWindow!, "print").mockImplementation(() => {
      throw new Error("pas d'impression");
    });
    vi.advanceTimersByTime(DELAI_IMPRESSION);
    expect(enregistrerPdfTicket).toHaveBeenCalledWith(BLOCS, "Clôture Z0003.pdf");
  });
});
