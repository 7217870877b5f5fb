// The full backup of a firm holding 50,000 rows, against the local stand-in: the time to read every
// table whole and write the browser's archive, the archive's size and the JavaScript heap's peak.
import { afterAll, beforeAll, inject, test, vi } from "vitest";
import { base } from "../donnees/base";
import { creerEntreprisePropre } from "../tests/entreprisePropre";
import { sauvegarderTout } from "../views/sauvegarde/sauvegarder";

const LIGNES = Number(process.env.VESTRIO_LIGNES ?? 50_000);
const LOT = 2_500;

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
  const mo = (o: number) => `${(o / 1024 / 1024).toFixed(1)} Mo`;
  console.log(
    [
      `Sauvegarde complète, ${LIGNES} lignes (${r.tables} tables non vides)`,
      `  durée            ${(duree / 1000).toFixed(2)} s (${((duree * 1000) / LIGNES).toFixed(0)} µs par ligne)`,
      `    tables lues et leurs CSV   ${(tablesLues / 1000).toFixed(2)} s`,
      `    JSON complet et archive    ${((duree - tablesLues) / 1000).toFixed(2)} s`,
      `  archive          ${mo(archive)}`,
      `  pic du tas JS    ${mo(pic)} (+${mo(pic - tasAvant)} pendant la sauvegarde)`,
    ].join("\n"),
  );
});
