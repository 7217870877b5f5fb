import { afterEach, describe, expect, test, vi } from "vitest";

afterEach(() => {
  vi.useRealTimers();
  vi.resetModules();
});

/** A loader whose module arrives when the test says so. */
function chargeurRetenu() {
  let livrer: () => void = () => {};
  const charger = vi.fn(
    () =>
      new Promise<{ default: () => null }>((ok) => {
        livrer = () => ok({ default: () => null });
      }),
  );
  return { charger, livrer: () => livrer() };
}

describe("preloading", () => {
  test("a second start while the queue is walked loads nothing more: one module at a time, in order", async () => {
    vi.useFakeTimers();
    const { pageDifferee, prechargerPages, REPLI_IDLE_MS } = await import("./pagesDifferees");
    const pages = [chargeurRetenu(), chargeurRetenu(), chargeurRetenu()];
    pages.forEach((p) => pageDifferee(p.charger));
    prechargerPages();
    prechargerPages();
    expect(pages.map((p) => p.charger.mock.calls.length)).toEqual([1, 0, 0]);
    pages[0].livrer();
    await vi.advanceTimersByTimeAsync(REPLI_IDLE_MS);
    prechargerPages();
    expect(pages.map((p) => p.charger.mock.calls.length)).toEqual([1, 1, 0]);
    pages[1].livrer();
    await vi.advanceTimersByTimeAsync(REPLI_IDLE_MS);
    pages[2].livrer();
    await vi.advanceTimersByTimeAsync(REPLI_IDLE_MS);
    prechargerPages();
    expect(pages.map((p) => p.charger.mock.calls.length)).toEqual([1, 1, 1]);
  });

  test("a task put first waits for an idle moment, then the pages follow one at a time", async () => {
    vi.useFakeTimers();
    const { pageDifferee, prechargerEnPremier, prechargerPages, REPLI_IDLE_MS } = await import("./pagesDifferees");
    const pages = [chargeurRetenu(), chargeurRetenu()];
    pages.forEach((p) => pageDifferee(p.charger));
    const tache = chargeurRetenu();
    prechargerEnPremier(tache.charger);
    prechargerPages();
    expect([tache.charger.mock.calls.length, ...pages.map((p) => p.charger.mock.calls.length)]).toEqual([0, 0, 0]);
    await vi.advanceTimersByTimeAsync(REPLI_IDLE_MS);
    expect([tache.charger.mock.calls.length, ...pages.map((p) => p.charger.mock.calls.length)]).toEqual([1, 0, 0]);
    tache.livrer();
    await vi.advanceTimersByTimeAsync(REPLI_IDLE_MS);
    expect([tache.charger.mock.calls.length, ...pages.map((p) => p.charger.mock.calls.length)]).toEqual([1, 1, 0]);
  });
});
