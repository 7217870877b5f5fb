// Test helper: a Factur-X file read back by the tools a recipient would use: qpdf's structure check,
// poppler's font list and attachment extraction, and the XMP packet and last trailer read from the bytes.
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export interface FacturXRelu {
  /** qpdf --check's verdict: true when it found no error nor warning. */
  qpdfSain: boolean;
  qpdf: string;
  /** pdffonts' rows: name, type and whether the font is embedded. */
  polices: { nom: string; type: string; embarquee: boolean }[];
  /** The attachments as pdfdetach lists them. */
  pieces: string[];
  /** The bytes of the attached factur-x.xml. */
  xml: Buffer;
  xmp: string;
  /** The last trailer's entries. */
  trailer: { size: number; prev: number; id: [string, string]; root: number; info: number };
  pages: number;
}

function lancer(programme: string, args: string[]) {
  const r = spawnSync(programme, args, { encoding: "utf8" });
  if (r.error) throw r.error;
  return r;
}

export function relireFacturX(octets: Uint8Array): FacturXRelu {
  const dossier = mkdtempSync(join(tmpdir(), "vestrio-facturx-"));
  const fichier = join(dossier, "facture.pdf");
  writeFileSync(fichier, octets);

  const qpdf = lancer("qpdf", ["--check", fichier]);
  const fonts = lancer("pdffonts", [fichier]);
  if (fonts.status !== 0) throw new Error(`pdffonts : ${fonts.stderr}`);
  const colonnes = fonts.stdout.split("\n")[1] ?? "";
  const debutType = colonnes.indexOf(" ") + 1;
  const polices = fonts.stdout
    .trim()
    .split("\n")
    .slice(2)
    .map((ligne) => {
      const champs = ligne.slice(debutType).trim().split(/\s+/);
      const emb = champs.at(-5);
      return { nom: ligne.slice(0, debutType).trim(), type: champs.slice(0, -6).join(" "), embarquee: emb === "yes" };
    });
  const liste = lancer("pdfdetach", ["-list", fichier]);
  const pieces = liste.stdout
    .split("\n")
    .slice(1)
    .map((l) => l.replace(/^\d+:\s*/, "").trim())
    .filter(Boolean);
  const xmlChemin = join(dossier, "factur-x.xml");
  const extrait = lancer("pdfdetach", ["-save", "1", "-o", xmlChemin, fichier]);
  const xml = extrait.status === 0 ? readFileSync(xmlChemin) : Buffer.alloc(0);
  const info = lancer("pdfinfo", [fichier]);

  const texte = Buffer.from(octets).toString("latin1");
  const trailer = texte.slice(texte.lastIndexOf("trailer"));
  const nombre = (cle: string) => Number(new RegExp(`/${cle}\\s+(\\d+)`).exec(trailer)?.[1] ?? NaN);
  const id = /\/ID\s*\[\s*<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*\]/.exec(trailer);
  const debutXmp = texte.lastIndexOf("<?xpacket begin");
  const finXmp = texte.indexOf('<?xpacket end="w"?>', debutXmp);
  const xmp = debutXmp < 0 ? "" : Buffer.from(octets.subarray(debutXmp, finXmp + 19)).toString("utf8");
  return {
    qpdfSain: qpdf.status === 0 && !/WARNING/.test(qpdf.stdout + qpdf.stderr),
    qpdf: qpdf.stdout + qpdf.stderr,
    polices,
    pieces,
    xml,
    xmp,
    trailer: { size: nombre("Size"), prev: nombre("Prev"), root: nombre("Root"), info: nombre("Info"), id: id ? [id[1], id[2]] : ["", ""] },
    pages: Number(/Pages:\s+(\d+)/.exec(info.stdout)?.[1] ?? 0),
  };
}

/** The last trailer of plain bytes (the input of an update). */
export function trailerDe(octets: Uint8Array): { size: number; startxref: number; id: [string, string] } {
  const texte = Buffer.from(octets).toString("latin1");
  const trailer = texte.slice(texte.lastIndexOf("trailer"));
  const id = /\/ID\s*\[\s*<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*\]/.exec(trailer);
  return {
    size: Number(/\/Size\s+(\d+)/.exec(trailer)?.[1]),
    startxref: Number(/startxref\s+(\d+)\s+%%EOF\s*$/.exec(texte)?.[1]),
    id: id ? [id[1], id[2]] : ["", ""],
  };
}
