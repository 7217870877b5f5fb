// Test helper: CII XML texts checked by the D16B schema (xmllint) and by the EN 16931 business rules
// (their XSLT run by Saxon-HE), all texts in one run of each tool to keep the suite fast.
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

const DOSSIER_VALIDATION =
  process.env.VESTRIO_VALIDATION_EN16931 ?? fileURLToPath(new URL("../../../shared/validation/en16931", import.meta.url));
const SCHEMA = join(DOSSIER_VALIDATION, "schema/CII/uncefact/data/standard/CrossIndustryInvoice_100pD16B.xsd");
const REGLES = join(DOSSIER_VALIDATION, "xslt/EN16931-CII-validation.xslt");
const SAXON = process.env.VESTRIO_SAXON ?? "/usr/share/java/Saxon-HE.jar";

export interface Verdict {
  /** The schema's complaints (empty when the file validates). */
  schema: string[];
  /** The fatal failed asserts of the business rules, as "BR-xx: text". */
  regles: string[];
  avertissements: string[];
}

function lancer(programme: string, args: string[]) {
  const r = spawnSync(programme, args, { encoding: "utf8", maxBuffer: 64 * 1024 * 1024 });
  if (r.error) throw r.error;
  return r;
}

/** The SVRL report's failed asserts of one flag. */
function echecs(svrl: string, drapeau: string): string[] {
  const trouves: string[] = [];
  for (const m of svrl.matchAll(/<svrl:failed-assert\b([^>]*)>([\s\S]*?)<\/svrl:failed-assert>/g)) {
    if (!new RegExp(`flag="${drapeau}"`).test(m[1])) continue;
    const id = /id="([^"]*)"/.exec(m[1])?.[1] ?? "?";
    const texte = /<svrl:text>([\s\S]*?)<\/svrl:text>/.exec(m[2])?.[1].trim() ?? "";
    trouves.push(`${id}: ${texte}`);
  }
  return trouves;
}

/** Verdicts by case name for every XML text given. */
export function validerCii(textes: Record<string, string>): Record<string, Verdict> {
  const dossier = mkdtempSync(join(tmpdir(), "vestrio-cii-"));
  const entrees = join(dossier, "entrees");
  const rapports = join(dossier, "rapports");
  mkdirSync(entrees);
  mkdirSync(rapports);
  const fichiers = Object.keys(textes).map((nom, i) => {
    const fichier = `cas-${String(i).padStart(3, "0")}.xml`;
    writeFileSync(join(entrees, fichier), textes[nom]);
    return { nom, fichier };
  });

  const schema = lancer("xmllint", ["--noout", "--schema", SCHEMA, ...fichiers.map((f) => join(entrees, f.fichier))]);
  const sortieSchema = `${schema.stdout}\n${schema.stderr}`;

  const saxon = lancer("java", ["-cp", SAXON, "net.sf.saxon.Transform", `-s:${entrees}`, `-xsl:${REGLES}`, `-o:${rapports}`]);
  if (saxon.status !== 0) throw new Error(`Saxon : ${saxon.stderr}`);
  const produits = new Set(readdirSync(rapports));

  const verdicts: Record<string, Verdict> = {};
  for (const { nom, fichier } of fichiers) {
    const chemin = join(entrees, fichier);
    const lignes = sortieSchema.split("\n").filter((l) => l.startsWith(chemin));
    const valide = lignes.some((l) => l === `${chemin} validates`);
    if (!produits.has(fichier)) throw new Error(`Saxon n'a pas de rapport pour « ${nom} »`);
    const svrl = readFileSync(join(rapports, fichier), "utf8");
    verdicts[nom] = {
      schema: valide ? [] : lignes.length ? lignes.map((l) => l.slice(chemin.length + 1)) : ["aucune réponse de xmllint"],
      regles: echecs(svrl, "fatal"),
      avertissements: echecs(svrl, "warning"),
    };
  }
  return verdicts;
}
