import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { act, renderHook, render, screen } from "@testing-library/react";
import { Toasts } from "../../kit/toast";
import { viderCache } from "../../donnees/cache";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import { cleLocale, dispositionParDefaut, type Bloc } from "./disposition";
import { DELAI_SAUVEGARDE_MS, ECHEC_SAUVEGARDE, useDisposition } from "./useDisposition";

const f = () => faux.courant!.etat;
const NOTE: Bloc = { id: "n", type: "note", taille: 2 };
const upserts = () => f().ecritures.filter((e) => e.table === "tableaux_de_bord" && e.operation === "upsert");

beforeEach(() => {
  localStorage.clear();
  f().tables = {};
  f().ecritures.length = 0;
});
afterEach(() => {
  vi.useRealTimers();
  viderCache();
});

describe("disposition du tableau de bord", () => {
  test("une première visite montre la disposition par défaut, puis celle du compte quand elle arrive", async () => {
    f().tables.tableaux_de_bord = [
      { entreprise_id: "e1", user_id: "u1", blocs: [NOTE, { id: "x", type: "meteo" }], updated_at: "2026-12-01T00:00:00Z" },
    ];
    const { result } = renderHook(() => useDisposition("e1", "u1"));
    expect(result.current[0]).toEqual(dispositionParDefaut());
    await vi.waitFor(() => expect(result.current[0]).toEqual([NOTE]));
    expect(JSON.parse(localStorage.getItem(cleLocale("e1"))!)).toEqual([NOTE]);
  });

  test("une disposition locale illisible laisse la disposition par défaut", () => {
    localStorage.setItem(cleLocale("e1"), "{pas du json");
    const { result } = renderHook(() => useDisposition("e1", undefined));
    expect(result.current[0]).toEqual(dispositionParDefaut());
  });

  test("chaque changement est gardé ici tout de suite et sur le compte 600 ms après le dernier", () => {
    vi.useFakeTimers();
    const { result } = renderHook(() => useDisposition("e1", "u1"));
    act(() => result.current[1]([NOTE]));
    act(() => result.current[1]([{ ...NOTE, taille: 6 }]));
    expect(JSON.parse(localStorage.getItem(cleLocale("e1"))!)).toEqual([{ ...NOTE, taille: 6 }]);
    act(() => vi.advanceTimersByTime(DELAI_SAUVEGARDE_MS - 1));
    expect(upserts()).toHaveLength(0);
    act(() => vi.advanceTimersByTime(1));
    expect(upserts()).toHaveLength(1);
    expect(upserts()[0].valeurs).toMatchObject({ entreprise_id: "e1", user_id: "u1", blocs: [{ ...NOTE, taille: 6 }] });
  });

  test("quitter la page 200 ms après un changement l'envoie tout de suite", () => {
    vi.useFakeTimers();
    const { result, unmount } = renderHook(() => useDisposition("e1", "u1"));
    act(() => result.current[1]([{ ...NOTE, taille: 3 }]));
    act(() => vi.advanceTimersByTime(200));
    unmount();
    expect(upserts()).toHaveLength(1);
    expect(upserts()[0].valeurs).toMatchObject({ blocs: [{ ...NOTE, taille: 3 }] });
  });

  test("un envoi refusé est annoncé une fois par visite, la disposition restant sur l'ordinateur", async () => {
    render(<Toasts />);
    const refus = { data: null, error: { message: "refusé" } };
    const client = faux.courant!.base as unknown as { from: (table: string) => Record<string, unknown> };
    const original = client.from;
    client.from = (table: string) => {
      const r = original(table);
      if (table === "tableaux_de_bord") r.upsert = () => Promise.resolve(refus);
      return r;
    };
    const { result } = renderHook(() => useDisposition("e1", "u1"));
    act(() => result.current[1]([NOTE]));
    await screen.findByText(ECHEC_SAUVEGARDE, {}, { timeout: 2000 });
    act(() => result.current[1]([]));
    await new Promise((r) => setTimeout(r, DELAI_SAUVEGARDE_MS + 100));
    expect(screen.getAllByText(ECHEC_SAUVEGARDE)).toHaveLength(1);
    expect(JSON.parse(localStorage.getItem(cleLocale("e1"))!)).toEqual([]);
    client.from = original;
  });
});
