import { act, render } from "@testing-library/react";
import { afterEach, beforeEach, expect, test, vi } from "vitest";
import { CONTEXTE_VIDE, ContexteApp, type Contexte } from "../../kit";
import { PERIODE_TRI_MS, TriAutoMails, trierMaintenant } from "../TriMails";
import { passeTri } from "./passe";

vi.mock("./passe", () => ({ passeTri: vi.fn(async () => null) }));

const firme = (id: string): Contexte => ({ ...CONTEXTE_VIDE, entreprise: { id, nom: id, slug: `slug-${id}` } });

beforeEach(() => {
  vi.useFakeTimers();
  vi.mocked(passeTri).mockClear();
});
afterEach(() => vi.useRealTimers());

test("a pass on mounting, every 300 s, on each request and when the open firm changes; none without a firm", async () => {
  const { rerender, unmount } = render(
    <ContexteApp.Provider value={CONTEXTE_VIDE}>
      <TriAutoMails />
    </ContexteApp.Provider>,
  );
  expect(passeTri).not.toHaveBeenCalled();
  rerender(
    <ContexteApp.Provider value={firme("a")}>
      <TriAutoMails />
    </ContexteApp.Provider>,
  );
  expect(vi.mocked(passeTri).mock.calls.map((c) => c[0])).toEqual([{ id: "a", slug: "slug-a" }]);
  await act(async () => vi.advanceTimersByTime(PERIODE_TRI_MS));
  expect(passeTri).toHaveBeenCalledTimes(2);
  act(() => trierMaintenant());
  expect(passeTri).toHaveBeenCalledTimes(3);
  rerender(
    <ContexteApp.Provider value={firme("b")}>
      <TriAutoMails />
    </ContexteApp.Provider>,
  );
  expect(vi.mocked(passeTri).mock.calls.at(-1)?.[0]).toEqual({ id: "b", slug: "slug-b" });
  unmount();
  act(() => trierMaintenant());
  await act(async () => vi.advanceTimersByTime(PERIODE_TRI_MS));
  expect(passeTri).toHaveBeenCalledTimes(4);
});
