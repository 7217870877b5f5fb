import { expect, test, vi } from "vitest";
import { renderHook, waitFor } from "@testing-library/react";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../tests/baseFactice").creerBaseFactice> }));
vi.mock("./base", async () => {
  const { creerBaseFactice } = await import("../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import { useComptesSource, type SourceTableau } from "./sourceTableau";
import type { Filtre } from "./useLignes";

const f = () => faux.courant!.etat;
const categorie =
  (c: string): Filtre =>
  (r) =>
    r.eq("categorie", c);

test("while the chips of a list change, each keeps only its own count and a new one waits for its own", async () => {
  const lignes = ["Savons", "Savons", "Savons", "Bougies", "Bougies", "Soins"].map((c, i) => ({
    id: `p${i}`,
    entreprise_id: "e1",
    categorie: c,
  }));
  f().tables.produits_liste = lignes;
  const source: SourceTableau<unknown> = { table: "produits_liste", entrepriseId: "e1" };
  const { result, rerender } = renderHook(({ conditions }) => useComptesSource(source, conditions), {
    initialProps: { conditions: [categorie("Savons"), categorie("Bougies")] },
  });
  await waitFor(() => expect(result.current).toMatchObject({ total: 6, comptes: [3, 2], charge: true }));

  let liberer!: (l: unknown[]) => void;
  f().enAttente.produits_liste = new Promise((r) => (liberer = r));
  rerender({ conditions: [categorie("Soins"), categorie("Savons")] });
  // the soaps' count stays on the soaps; the care products have none until theirs is read
  expect(result.current.comptes).toEqual([0, 3]);
  expect(result.current.total).toBe(6);

  liberer(lignes);
  await waitFor(() => expect(result.current).toMatchObject({ total: 6, comptes: [1, 3], charge: true }));
});

test("conditions that make the same request as the whole list's are counted by one request", async () => {
  f().tables.articles_essai = ["Savons", "Savons", "Bougies"].map((c, i) => ({ id: `p${i}`, entreprise_id: "e1", categorie: c }));
  const base = faux.courant!.base as { from: (table: string) => Record<string, unknown> };
  const from = base.from;
  const envoyees: string[] = [];
  vi.spyOn(base, "from").mockImplementation((table: string) => {
    const q = from(table);
    const then = q.then as (...args: unknown[]) => unknown;
    q.then = (...args: unknown[]) => (envoyees.push(String(q.url)), then(...args));
    return q;
  });
  const source: SourceTableau<unknown> = { table: "articles_essai", entrepriseId: "e1" };
  const { result } = renderHook(() => useComptesSource(source, [(q) => q, categorie("Savons"), (q) => q]));
  await waitFor(() => expect(result.current).toMatchObject({ total: 3, comptes: [3, 2, 3], charge: true }));
  expect(envoyees).toHaveLength(2);
});
