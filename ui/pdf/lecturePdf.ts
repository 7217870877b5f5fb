// Test helper: the text and fonts of a built PDF as the poppler tools read them back.
import { spawnSync } from "node:child_process";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { jsPDF } from "jspdf";

export interface PdfRelu {
  pages: string[];
  texte: string;
  polices: string;
}

export function relirePdf(doc: jsPDF): PdfRelu {
  const fichier = join(mkdtempSync(join(tmpdir(), "vestrio-pdf-")), "document.pdf");
  writeFileSync(fichier, Buffer.from(doc.output("arraybuffer")));
  const lancer = (programme: string, args: string[]) => {
    const r = spawnSync(programme, args, { encoding: "utf8" });
    if (r.status !== 0) throw new Error(`${programme} : ${r.stderr}`);
    return r.stdout;
  };
  const texte = lancer("pdftotext", ["-enc", "UTF-8", fichier, "-"]);
  return { texte, pages: texte.split("\f").slice(0, -1), polices: lancer("pdffonts", [fichier]) };
}
