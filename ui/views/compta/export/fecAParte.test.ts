// The page's side of the entries file: the books go to a worker of their own in slices of at most
// 1,000 rows, and what the page keeps is only what the worker answers (pieces of base64, then the
// name and the rows); a worker that fails gives a French error, and every worker is stopped.
import { afterEach, expect, test, vi } from "vitest";
import type { Vente } from "../../../donnees/lignes";
import type { Depense } from "../../../ventes/depenses";
import type { DocumentVente } from "../../../ventes/documents";
import { fecAParte, type DemandeFec, type ReponseFec } from "./fecAParte";

interface FilFactice {
  adresse: string;
  options: WorkerOptions | undefined;
  recu: DemandeFec[];
  termine: boolean;
}

/** A worker that answers `reponses` once told to build, or fails as `panne` says. */
function installerWorker(reponses: ReponseFec[], panne?: "message" | "chargement"): FilFactice[] {
  const fils: FilFactice[] = [];
  vi.stubGlobal("Worker", function Worker(this: Record<string, unknown>, adresse: URL, options?: WorkerOptions) {
    const fil: FilFactice = { adresse: String(adresse), options, recu: [], termine: false };
    fils.push(fil);
    const repondre = (data: ReponseFec) => (this.onmessage as (e: { data: ReponseFec }) => void)({ data });
    if (panne === "chargement") setTimeout(() => (this.onerror as (e: { message?: string }) => void)({}));
    this.postMessage = (demande: DemandeFec) => {
      fil.recu.push(demande);
      if (demande.genre !== "construire") return;
      if (panne === "message") setTimeout(() => (this.onerror as (e: { message?: string }) => void)({ message: "Out of memory" }));
      else setTimeout(() => reponses.forEach(repondre));
    };
    this.terminate = () => {
      fil.termine = true;
    };
  });
  return fils;
}

afterEach(() => {
  vi.unstubAllGlobals();
});

const documents = Array.from({ length: 2500 }, (_, i) => ({ id: `f${i}`, type: "facture", numero: `F${i}` }) as DocumentVente);
const depenses = [{ id: "d1", date: "2026-01-02", libelle: "Café" } as Depense];
const ventes: Vente[] = [];
const periode = { id: "annee", debut: "2026-01-01", fin: "2026-12-31" };

test("les livres partent au fil par tranches de 1 000 lignes, le fichier est fait des morceaux qu'il répond", async () => {
  const fils = installerWorker([
    { genre: "morceau", morceau: "Sm91cm5h" },
    { genre: "morceau", morceau: "bENvZGU=" },
    { genre: "fin", nom: "123456782FEC20261231.txt", lignes: 7 },
  ]);
  const fichier = await fecAParte(
    { siret: "123 456 782 00010", tva_applicable: true, nom: "Pelvarin" } as never,
    { documents, depenses, ventes },
    periode,
  );
  expect(fichier).toEqual({ nom: "123456782FEC20261231.txt", lignes: 7, base64: "Sm91cm5hbENvZGU=" });
  expect(fils).toHaveLength(1);
  expect(fils[0]).toMatchObject({ adresse: expect.stringMatching(/\/fec\.worker\.ts\b/), options: { type: "module" }, termine: true });
  expect(fils[0].recu.map((d) => (d.genre === "lignes" ? [d.table, d.lignes.length] : [d.genre]))).toEqual([
    ["documents", 1000],
    ["documents", 1000],
    ["documents", 500],
    ["depenses", 1],
    ["construire"],
  ]);
  expect(fils[0].recu.flatMap((d) => (d.genre === "lignes" && d.table === "documents" ? d.lignes : []))).toEqual(documents);
  expect(fils[0].recu.at(-1)).toEqual({
    genre: "construire",
    entreprise: { siret: "123 456 782 00010", tva_applicable: true },
    periode: { debut: "2026-01-01", fin: "2026-12-31" },
  });
});

test.each<[string, ReponseFec[], "message" | "chargement" | undefined, string]>([
  [
    "le fil répond son erreur",
    [
      { genre: "morceau", morceau: "Sm91" },
      { genre: "erreur", message: "Cannot read properties of null" },
    ],
    undefined,
    "Le fichier FEC n'a pas pu être construit : Cannot read properties of null.",
  ],
  ["le fil s'arrête en route", [], "message", "Le fichier FEC n'a pas pu être construit : Out of memory."],
  ["le fil ne se charge pas", [], "chargement", "Le fichier FEC n'a pas pu être construit."],
])("%s : une erreur en français, pas de fichier, et le fil est arrêté", async (_cas, reponses, panne, message) => {
  const fils = installerWorker(reponses, panne);
  await expect(fecAParte({ tva_applicable: true }, { documents, depenses, ventes }, periode)).rejects.toThrow(message);
  expect(fils.map((f) => f.termine)).toEqual([true]);
});
