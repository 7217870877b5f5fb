// Printing a ticket or a closure on an 80 mm roll: the blocks as an HTML page written into an
// invisible frame, whose window opens the system's print dialog. When printing cannot start, the
// PDF is saved instead.
import { enregistrerPdfTicket, type Bloc } from "./ticket";

export const DELAI_IMPRESSION = 120;
export const DUREE_CADRE = 60_000;

export function echapperHtml(t: string): string {
  return t.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
}

const STYLE = `@page { size: 80mm auto; margin: 4mm; }
body { width: 72mm; margin: 0; color: #000; font: 12px/1.35 system-ui, -apple-system, "Segoe UI", Roboto, sans-serif; }
.b { display: flex; justify-content: space-between; gap: 8px; }
.b .d { text-align: right; white-space: nowrap; }
.c { justify-content: center; text-align: center; }
.g { font-weight: 700; }
.p { font-size: 10.5px; }
.l { font-size: 15px; }
.t { border-top: 1px dashed #000; margin: 6px 0; }`;

export function htmlTicket(blocs: Bloc[], titre: string): string {
  const rangs = blocs.map((b) => {
    if (b.trait) return `<div class="t"></div>`;
    const classes = ["b", b.centre && "c", b.gras && "g", b.petit && "p", b.grand && "l"].filter(Boolean).join(" ");
    const droite = b.d !== undefined ? `<span class="d">${echapperHtml(b.d)}</span>` : "";
    return `<div class="${classes}"><span>${echapperHtml(b.g ?? "")}</span>${droite}</div>`;
  });
  return (
    `<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>${echapperHtml(titre)}</title><style>${STYLE}</style></head>` +
    `<body>${rangs.join("")}</body></html>`
  );
}

const enPdf = (blocs: Bloc[], titre: string) => void enregistrerPdfTicket(blocs, `${titre}.pdf`).catch(() => {});

export function imprimerTicket(blocs: Bloc[], titre: string): void {
  const cadre = document.createElement("iframe");
  cadre.setAttribute("aria-hidden", "true");
  cadre.tabIndex = -1;
  Object.assign(cadre.style, { position: "fixed", right: "0", bottom: "0", width: "0", height: "0", border: "0" });
  try {
    document.body.appendChild(cadre);
    const doc = cadre.contentDocument;
    if (!doc) throw new Error("cadre sans document");
    doc.open();
    doc.write(htmlTicket(blocs, titre));
    doc.close();
  } catch {
    cadre.remove();
    enPdf(blocs, titre);
    return;
  }
  setTimeout(() => {
    try {
      const fenetre = cadre.contentWindow;
      if (!fenetre) throw new Error("cadre sans fenêtre");
      fenetre.focus();
      fenetre.print();
    } catch {
      enPdf(blocs, titre);
    }
    setTimeout(() => cadre.remove(), DUREE_CADRE);
  }, DELAI_IMPRESSION);
}
