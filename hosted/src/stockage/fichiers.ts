// Stored objects' bytes, one file per object under the storage folder. A file is written to a
// temporary name and then renamed, so a reader never sees a half-written object.
import { randomUUID } from "node:crypto";
import { mkdir, readFile, rename, rm, writeFile } from "node:fs/promises";
import { dirname, join } from "node:path";

/** A key the hosted service accepts: no empty, `.` or `..` segment, no NUL, no leading slash. */
export function cleValide(nom: string): boolean {
  if (!nom || nom.includes("\0") || nom.length > 1024) return false;
  return nom.split("/").every((segment) => segment !== "" && segment !== "." && segment !== "..");
}

export function cheminObjet(racine: string, seau: string, nom: string): string {
  return join(racine, encodeURIComponent(seau), ...nom.split("/").map(encodeURIComponent));
}

export async function ecrireObjet(racine: string, seau: string, nom: string, octets: Buffer): Promise<void> {
  const chemin = cheminObjet(racine, seau, nom);
  await mkdir(dirname(chemin), { recursive: true });
  const provisoire = `${chemin}.${randomUUID()}.partiel`;
  await writeFile(provisoire, octets);
  await rename(provisoire, chemin);
}

export async function lireObjet(racine: string, seau: string, nom: string): Promise<Buffer | null> {
  try {
    return await readFile(cheminObjet(racine, seau, nom));
  } catch {
    return null;
  }
}

export async function supprimerObjet(racine: string, seau: string, nom: string): Promise<void> {
  await rm(cheminObjet(racine, seau, nom), { force: true });
}
