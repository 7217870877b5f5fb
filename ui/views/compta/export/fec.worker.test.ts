// The worker's own module, run under a stand-in for its scope: the file it answers, piece after
// piece, is byte for byte the file the program made before the build moved off the main thread.
import "../../../tests/fuseauParis";
import { createHash } from "node:crypto";
import { beforeAll, expect, test, vi } from "vitest";
import { CAS_FEC, livresGeneres, type CasFec } from "../../../tests/fecDifficile";
import attendus from "../../../tests/fecDifficile.attendu.json";
import type { DemandeFec, ReponseFec } from "./fecAParte";

const portee: { onmessage: ((e: { data: DemandeFec }) => void) | null; postMessage: (r: ReponseFec) => void } = {
  onmessage: null,
  postMessage: () => undefined,
};

beforeAll(async () => {
  vi.stubGlobal("self", portee);
  await import("./fec.worker");
  vi.unstubAllGlobals();
});

/** Posts the books a slice at a time, then the order to build, as the page does; gives every answer. */
function construire(cas: Pick<CasFec, "entreprise" | "documents" | "depenses" | "ventes" | "periode">): ReponseFec[] {
  const reponses: ReponseFec[] = [];
  portee.postMessage = (r) => reponses.push(r);
  for (const table of ["documents", "depenses", "ventes"] as const) {
    for (let i = 0; i < cas[table].length; i += 1000)
      portee.onmessage!({ data: { genre: "lignes", table, lignes: cas[table].slice(i, i + 1000) } });
  }
  portee.onmessage!({ data: { genre: "construire", entreprise: cas.entreprise, periode: cas.periode } });
  return reponses;
}

const octets = (reponses: ReponseFec[]) =>
  Buffer.concat(reponses.flatMap((r) => (r.genre === "morceau" ? [Buffer.from(r.morceau, "base64")] : [])));

test.each(CAS_FEC.map((c) => [c.nom, c] as const))("%s : les octets d'avant, le nom et le nombre de lignes", (nom, cas) => {
  const attendu = (attendus as Record<string, { nom: string; texte: string; lignes: number }>)[nom];
  const reponses = construire(cas);
  expect(octets(reponses).equals(Buffer.from(attendu.texte, "utf8"))).toBe(true);
  expect(reponses.at(-1)).toEqual({ genre: "fin", nom: attendu.nom, lignes: attendu.lignes });
});

test("des livres de 3 000 pièces de chaque sorte : le même fichier, envoyé en morceaux de base64 qui se suivent", () => {
  const reponses = construire(livresGeneres(3000));
  const morceaux = reponses.flatMap((r) => (r.genre === "morceau" ? [r.morceau] : []));
  expect(morceaux.length).toBeGreaterThan(2);
  for (const m of morceaux.slice(0, -1)) expect(m).toMatch(/^[A-Za-z0-9+/]+$/);
  for (const m of morceaux) expect(m.length % 4).toBe(0);
  expect(createHash("sha256").update(octets(reponses)).digest("hex")).toBe(
    "a157ba51ad41ab9134d16b38e81cd5ffd462607edb5cfd58aaad9187ae60a892",
  );
  expect(reponses.at(-1)).toEqual({ genre: "fin", nom: "987654324FEC20261231.txt", lignes: 28012 });
});

test("une ligne illisible : le fil répond son erreur au lieu d'un fichier", () => {
  const reponses = construire({ entreprise: {}, documents: [null as never], depenses: [], ventes: [], periode: 2026 });
  expect(reponses.at(-1)).toEqual({ genre: "erreur", message: expect.any(String) });
});
