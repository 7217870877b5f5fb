import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { useJourCourant } from "./useJourCourant";

describe("useJourCourant", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  test.each<[string, Date, number, string]>([
    ["une seconde avant minuit, le jour reste", new Date(2026, 11, 16, 23, 59, 58), 1000, "2026-12-16"],
    ["passé minuit, le jour suivant", new Date(2026, 11, 16, 23, 59, 58), 4000, "2026-12-17"],
    ["deux minuits plus tard, le surlendemain", new Date(2026, 11, 16, 23, 59, 58), 4000 + 24 * 3_600_000, "2026-12-18"],
    ["au changement d'heure de mars", new Date(2027, 2, 27, 23, 59), 3 * 60_000, "2027-03-28"],
    ["au dernier jour de l'année", new Date(2026, 11, 31, 23, 59), 2 * 60_000, "2027-01-01"],
  ])("%s", (_, depart, attente, attendu) => {
    vi.setSystemTime(depart);
    const { result } = renderHook(() => useJourCourant());
    act(() => vi.advanceTimersByTime(attente));
    expect(result.current).toBe(attendu);
  });

  test("une minuterie partie un peu tôt lit encore la veille, puis le nouveau jour à la suivante", () => {
    vi.setSystemTime(new Date(2026, 11, 16, 23, 59, 58));
    const { result } = renderHook(() => useJourCourant());
    // The clock set back, as after a correction: the timer fires while it is still the day before.
    vi.setSystemTime(new Date(2026, 11, 16, 23, 59, 50));
    act(() => vi.advanceTimersByTime(3000));
    expect(result.current).toBe("2026-12-16");
    act(() => vi.advanceTimersByTime(12_000));
    expect(result.current).toBe("2026-12-17");
  });
});
