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

describe("preloading while the user acts", () => {
  // what the user does
  test.each([
    ["a key pressed", () => window.dispatchEvent(new KeyboardEvent("keydown", { key: "k", ctrlKey: true }))],
    ["a click", () => window.dispatchEvent(new Event("pointerdown"))],
    ["a wheel turn", () => window.dispatchEvent(new Event("wheel"))],
  ])("%s holds the next module until the window has been calm", async (_cas, agir) => {
    vi.useFakeTimers();
    const { pageDifferee, prechargerPages, CALME_MS, REPLI_IDLE_MS } = await import("./pagesDifferees");
    const pages = [chargeurRetenu(), chargeurRetenu()];
    pages.forEach((p) => pageDifferee(p.charger));
    prechargerPages();
    agir();
    pages[0].livrer();
    await vi.advanceTimersByTimeAsync(CALME_MS - 100);
    expect(pages[1].charger).not.toHaveBeenCalled();
    agir();
    await vi.advanceTimersByTimeAsync(CALME_MS - 100);
    expect(pages[1].charger).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(100 + REPLI_IDLE_MS);
    expect(pages[1].charger).toHaveBeenCalledTimes(1);
  });
});
