// Test helper: an archive made in memory checked by the independent readers (Info-ZIP's unzip -t
// and Python's zipfile through the native tests' reader script).
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

export interface EntreeLue {
  nom: string;
  methode: string;
  taille: number;
  crc: number;
  crc_calcule: number;
  sha256: string;
  date: number[];
  utf8: boolean;
  texte: string | null;
}

// The tests run from ui/.
const LECTEUR = resolve(process.cwd(), "../tests/sauvegarde/lire_zip.py");

export function lireZip(octets: Uint8Array): { unzip: number; sortieUnzip: string; entrees: EntreeLue[]; mauvaise: string | null } {
  const dossier = mkdtempSync(join(tmpdir(), "vestrio-zip-"));
  try {
    const chemin = join(dossier, "a.zip");
    writeFileSync(chemin, octets);
    const unzip = spawnSync("unzip", ["-tqq", chemin], { encoding: "utf8" });
    const lu = JSON.parse(execFileSync("python3", [LECTEUR, chemin], { encoding: "utf8", maxBuffer: 1 << 28 }));
    return { unzip: unzip.status ?? -1, sortieUnzip: `${unzip.stdout}${unzip.stderr}`, entrees: lu.entrees, mauvaise: lu.mauvaise };
  } finally {
    rmSync(dossier, { recursive: true, force: true });
  }
}
