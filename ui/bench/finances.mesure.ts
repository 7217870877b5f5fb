// Time and heap of a year's entries file for a firm with 20 000 invoices, 20 000 online sales and
// 20 000 expenses (median, min and max of the runs). The overview's figures are the service's sums.
// The file is made in a worker: printed are the whole text made in place, the worker's own work
// (UTF-8 bytes, then base64 pieces), and what the page's main thread does meanwhile (each slice of
// 1,000 rows cloned as it is posted, the pieces joined at the end; the longest of these is its
// longest task). With VESTRIO_BENCH_POSTGRES, the same rows go into that database and the anchor,
// one SQL query making the same lines (bench/fec.sql), is timed and its text compared byte for byte.
import "../tests/fuseauParis";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "vitest";
import type { Vente } from "../donnees/lignes";
import type { Depense } from "../ventes/depenses";
import type { DocumentVente } from "../ventes/documents";
import { construireFec } from "../views/compta/export/fec";
import { fecEnBase64 } from "../views/compta/export/fecBase64";

const TOURS = Number(process.env.VESTRIO_TOURS ?? 5);
const NOMBRE = Number(process.env.VESTRIO_NOMBRE ?? 20_000);
const POSTGRES = process.env.VESTRIO_BENCH_POSTGRES;

const jour = (i: number) => `2026-${String((i % 12) + 1).padStart(2, "0")}-${String((i % 28) + 1).padStart(2, "0")}`;
const documents: DocumentVente[] = Array.from({ length: NOMBRE }, (_, i) => ({
  id: `f${i}`,
  type: i % 10 === 0 ? "avoir" : "facture",
  numero: `F2026-${i}`,
  statut: i % 3 ? "payee" : "envoyee",
  date_emission: jour(i),
  payee_le: jour(i + 3),
  echeance: jour(i + 1),
  client_nom: `Client ${i % 300}`,
  total_ht: 100 + (i % 50),
  total_tva: 20,
  total_ttc: 120 + (i % 50),
  lignes: [],
  remise: 0,
  client_adresse: "",
  client_email: "",
  objet: "",
  note: "",
  nature: "",
  liee_a: i % 10 === 0 ? `f${i + 1}` : null,
}));
const ventes: Vente[] = Array.from({ length: NOMBRE }, (_, i) => ({
  id: `shopify:${i}`,
  source: i % 2 ? "shopify" : "caisse",
  date: `${jour(i)}T10:00:00Z`,
  libelle: `Commande ${i}`,
  brut: 35,
  tva: 5.83,
  frais: 1.3,
  net: 33.7,
  details: {},
}));
const depenses: Depense[] = Array.from({ length: NOMBRE }, (_, i) => ({
  id: `d${i}`,
  date: jour(i),
  libelle: `Achat ${i}`,
  categorie: "Autre",
  montant_ttc: 24,
  tva: 4,
  fournisseur: `F${i % 90}`,
}));
const livres = { documents, depenses, ventes };
const firme = { tva_applicable: true };

interface Mesure {
  mediane: number;
  texte: string;
}

function mesurer(action: () => unknown): Mesure {
  action();
  const temps: number[] = [];
  let pic = 0;
  for (let i = 0; i < TOURS; i++) {
    const avant = process.memoryUsage().heapUsed;
    const debut = performance.now();
    action();
    temps.push(performance.now() - debut);
    pic = Math.max(pic, process.memoryUsage().heapUsed - avant);
  }
  temps.sort((a, b) => a - b);
  const mediane = temps[Math.floor(temps.length / 2)];
  return {
    mediane,
    texte:
      `${mediane.toFixed(0)} ms (${temps[0].toFixed(0)} – ${temps[temps.length - 1].toFixed(0)}), tas ` +
      `+${(pic / 1048576).toFixed(0)} Mio`,
  };
}

/** The page's own work, in ms: the longest slice cloned as postMessage does, and the worker's pieces joined. */
function tachesPage(morceaux: string[]): { tranche: number; jointure: number } {
  let tranche = 0;
  for (const table of [documents, depenses, ventes] as unknown[][]) {
    for (let i = 0; i < table.length; i += 1000) {
      const debut = performance.now();
      structuredClone(table.slice(i, i + 1000));
      tranche = Math.max(tranche, performance.now() - debut);
    }
  }
  const debut = performance.now();
  morceaux.join("").charCodeAt(0);
  return { tranche, jointure: performance.now() - debut };
}

const csv = (lignes: unknown[][]) =>
  lignes.map((l) => l.map((c) => (c === null || c === undefined ? "" : `"${String(c).replace(/"/g, '""')}"`)).join(",")).join("\n");

/** The anchor on PostgreSQL: the rows loaded once, then the query timed (median of the runs); gives its time and its text. */
function ancreSql(dossier: string): { mediane: number; texte: string } {
  writeFileSync(
    join(dossier, "factures.csv"),
    csv(
      documents.map((d, i) => [
        i,
        d.type,
        d.statut,
        d.numero,
        d.date_emission,
        d.payee_le,
        d.client_nom,
        d.total_ht,
        d.total_tva,
        d.total_ttc,
      ]),
    ),
  );
  writeFileSync(
    join(dossier, "ventes.csv"),
    csv(ventes.map((v, i) => [i, v.id, v.source, v.date, v.libelle, v.brut, v.tva, v.frais, v.details?.paye !== false])),
  );
  writeFileSync(
    join(dossier, "depenses.csv"),
    csv(depenses.map((d, i) => [i, d.date, d.libelle, d.categorie, d.montant_ttc, d.tva, d.fournisseur])),
  );
  const psql = (script: string, ...options: string[]) =>
    execFileSync(
      "psql",
      ["-X", "-q", "-v", "ON_ERROR_STOP=1", "-v", "debut=2026-01-01", "-v", "fin=2026-12-31", ...options, POSTGRES as string],
      { input: script, cwd: dossier, maxBuffer: 1 << 30 },
    ).toString("utf8");
  psql(
    `create extension if not exists unaccent;
drop table if exists factures, ventes, depenses;
create table factures (i int, type text, statut text, numero text, date_emission date, payee_le date, ` +
      `client_nom text, total_ht numeric, total_tva numeric, total_ttc numeric);
create table ventes (i int, id text, source text, date timestamptz, libelle text, brut numeric, tva numeric, frais numeric, paye boolean);
create table depenses (i int, date date, libelle text, categorie text, montant_ttc numeric, tva numeric, fournisseur text);
\\copy factures from 'factures.csv' csv
\\copy ventes from 'ventes.csv' csv
\\copy depenses from 'depenses.csv' csv
analyze;`,
  );
  const requete = readFileSync(join(import.meta.dirname, "fec.sql"), "utf8");
  const sortie = psql(`\\timing on\n\\o /dev/null\n${Array.from({ length: TOURS + 1 }, () => requete).join("\n")}`);
  const temps = [...sortie.matchAll(/Time: ([\d.]+) ms/g)]
    .slice(1)
    .map((m) => Number(m[1]))
    .sort((a, b) => a - b);
  const texte = psql(requete, "-A", "-t").replace(/\n$/, "");
  return { mediane: temps[Math.floor(temps.length / 2)], texte };
}

test("finances : FEC d'une année", () => {
  const morceaux: string[] = [];
  let fichier = { lignes: 0, nom: "" };
  const enPlace = mesurer(() => construireFec(firme, documents, depenses, ventes, 2026));
  const fil = mesurer(() => {
    morceaux.length = 0;
    fichier = fecEnBase64(firme, livres, 2026, (m) => morceaux.push(m));
  });
  const page = tachesPage(morceaux);
  const lignes = [
    `${NOMBRE} factures, ${NOMBRE} ventes, ${NOMBRE} dépenses · ${fichier.lignes} lignes · ${TOURS} tours, médiane (min – max)`,
    `FEC de l'année, texte entier en place : ${enPlace.texte}`,
    `FEC de l'année dans son fil (base64)  : ${fil.texte}`,
    `tâches de la page                      : ${page.tranche.toFixed(1)} ms la plus longue tranche de 1 000 lignes ` +
      `postée, ${page.jointure.toFixed(1)} ms les ${morceaux.length} morceaux joints`,
  ];
  if (POSTGRES) {
    const dossier = mkdtempSync(join(tmpdir(), "vestrio-fec-sql-"));
    try {
      const sql = ancreSql(dossier);
      const memes = sql.texte === construireFec(firme, documents, depenses, ventes, 2026).texte;
      lignes.push(
        `ancre : une requête SQL, mêmes lignes : ${sql.mediane.toFixed(0)} ms (PostgreSQL 15), texte ` +
          `${memes ? "identique" : "DIFFÉRENT"} au fichier`,
        `rapport fil / SQL                     : ${(fil.mediane / sql.mediane).toFixed(2)}× (objectif ≤ 3×)`,
      );
    } finally {
      rmSync(dossier, { recursive: true, force: true });
    }
  } else {
    lignes.push("ancre SQL : VESTRIO_BENCH_POSTGRES absent (outils/mesurer-finances démarre un PostgreSQL 15 jetable)");
  }
  console.log(lignes.join("\n"));
});
