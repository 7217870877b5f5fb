// The full backup of a firm holding 50,000 rows, against the local stand-in: the time to read every
// table whole and write the browser's archive, the archive's size and the JavaScript heap's peak;
// on PostgreSQL, beside its anchor: the same rows copied bare by psql into CSV files and zipped.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, inject, test, vi } from "vitest";
import { base } from "../donnees/base";
import { creerEntreprisePropre } from "../tests/entreprisePropre";
import { sauvegarderTout } from "../views/sauvegarde/sauvegarder";

const LIGNES = Number(process.env.VESTRIO_LIGNES ?? 50_000);
const LOT = 2_500;
const TABLES = ["contacts", "produits"];

/** The anchor: each table's rows of the firm copied by psql into a CSV file, then `zip -6` of them. */
function ancre(postgres: string, entrepriseId: string): number {
  const dossier = mkdtempSync(join(tmpdir(), "ancre-sauvegarde-"));
  try {
    const debut = performance.now();
    for (const table of TABLES) {
      const lignes = `select * from public.${table} where entreprise_id = '${entrepriseId}' order by id`;
      const copie = `\\copy (${lignes}) to '${dossier}/${table}.csv' csv header`;
      execFileSync("psql", ["-q", "-X", "-v", "ON_ERROR_STOP=1", postgres, "-c", copie]);
    }
    execFileSync("zip", ["-6", "-q", "-j", join(dossier, "ancre.zip"), ...TABLES.map((t) => join(dossier, `${t}.csv`))]);
    return performance.now() - debut;
  } finally {
    rmSync(dossier, { recursive: true, force: true });
  }
}

let entreprise = { id: "", nom: "", slug: "" };
let retirer = async () => {};

beforeAll(async () => {
  const { admin } = inject("service");
  const propre = await creerEntreprisePropre("Mesure sauvegarde");
  ({ retirer } = propre);
  entreprise = { id: propre.id, nom: propre.nom, slug: propre.slug };
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
  const contacts = Math.ceil(LIGNES * 0.6);
  const remplir = async (table: string, nombre: number, ligne: (i: number) => object) => {
    for (let debut = 0; debut < nombre; debut += LOT) {
      const lot = Array.from({ length: Math.min(LOT, nombre - debut) }, (_, k) => ({ entreprise_id: entreprise.id, ...ligne(debut + k) }));
      const { error } = await base.from(table).insert(lot);
      if (error) throw new Error(`${table} : ${error.message}`);
    }
  };
  await remplir("contacts", contacts, (i) => ({
    nom: `Client ${i}`,
    email: `client${i}@exemple.fr`,
    telephone: "0601020304",
    adresse: `${i} rue des Essais\n75011 Paris`,
  }));
  await remplir("produits", LIGNES - contacts, (i) => ({ nom: `Article ${i}`, prix_ht: (i % 500) + 0.5, reference: `REF-${i}` }));
});

afterAll(async () => {
  await base.auth.signOut();
  await retirer();
});

test(`sauvegarde complète d'une entreprise de ${LIGNES} lignes`, async () => {
  let archive = 0;
  vi.spyOn(URL, "createObjectURL").mockImplementation((b) => {
    archive = (b as Blob).size;
    return "blob:mesure";
  });
  vi.spyOn(URL, "revokeObjectURL").mockImplementation(() => {});
  vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(() => {});
  global.gc?.();
  const tasAvant = process.memoryUsage().heapUsed;
  let pic = tasAvant;
  const releve = setInterval(() => (pic = Math.max(pic, process.memoryUsage().heapUsed)), 20);
  const debut = performance.now();
  let tablesLues = 0;
  const r = await sauvegarderTout(entreprise, {
    progres: (p) => {
      if (p.etape === "Fichier complet (JSON)") tablesLues = performance.now() - debut;
    },
  });
  const duree = performance.now() - debut;
  clearInterval(releve);
  const { postgres } = inject("service");
  const reference = postgres ? ancre(postgres, entreprise.id) : null;
  const mo = (o: number) => `${(o / 1024 / 1024).toFixed(1)} Mo`;
  console.log(
    [
      `Sauvegarde complète, ${LIGNES} lignes (${r.tables} tables non vides)`,
      `  durée            ${(duree / 1000).toFixed(2)} s (${((duree * 1000) / LIGNES).toFixed(0)} µs par ligne)`,
      `    tables lues et leurs CSV   ${(tablesLues / 1000).toFixed(2)} s`,
      `    JSON complet et archive    ${((duree - tablesLues) / 1000).toFixed(2)} s`,
      `  archive          ${mo(archive)}`,
      `  pic du tas JS    ${mo(pic)} (+${mo(pic - tasAvant)} pendant la sauvegarde)`,
      reference === null
        ? "  ancre            sur PostgreSQL seulement (VESTRIO_TEST_POSTGRES)"
        : `  ancre            ${(reference / 1000).toFixed(2)} s (psql \\copy + zip -6) : ${(duree / reference).toFixed(1)}×`,
    ].join("\n"),
  );
});
