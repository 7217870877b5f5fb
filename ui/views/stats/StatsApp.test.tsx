import "../../tests/fuseauParis";
import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { CONTEXTE_VIDE, ContexteApp } from "../../kit";
import { appelConnexions } from "../connexions/donnees";
import { INTERVALLE_DIRECT_MS, StatsApp } from "./StatsApp";

vi.mock("../connexions/donnees", () => ({ appelConnexions: vi.fn() }));
vi.mock("../../donnees", async (original) => ({
  ...(await original<typeof import("../../donnees")>()),
  useLignes: () => ({ lignes: [], charge: true, recharger: async () => {}, setLignes: () => {} }),
}));

const appel = vi.mocked(appelConnexions);

function ouvrir(slug: string) {
  render(
    <ContexteApp.Provider value={{ ...CONTEXTE_VIDE, entreprise: { id: "e-maison", nom: "Brenmoor", slug } }}>
      <StatsApp />
    </ContexteApp.Provider>,
  );
}

beforeEach(() => {
  vi.useFakeTimers({ shouldAdvanceTime: true });
  appel.mockReset();
});

afterEach(() => {
  vi.useRealTimers();
});

describe("the maker's app view", () => {
  test("asks for the live figures at opening and every 30 s; an error shows until the next success", async () => {
    appel.mockRejectedValueOnce(new Error("Le serveur de l'app ne répond pas."));
    appel.mockResolvedValueOnce({ maj: "2026-12-16T09:41:00Z", en_direct_5min: 12, inscrits_total: 3400, brenmoorplus: { payants: 409 } });
    ouvrir("brenmoor");
    expect((await screen.findByRole("alert")).textContent).toBe("Le serveur de l'app ne répond pas.");
    expect(appel).toHaveBeenCalledWith({ action: "brenmoor_live", entreprise: "e-maison" });
    await act(() => vi.advanceTimersByTimeAsync(INTERVALLE_DIRECT_MS));
    expect(await screen.findByText("12 en ce moment · à jour à 10:41")).toBeTruthy();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByText("Abonnés Brenmoor+").closest(".stat")!.textContent).toContain("409");
    expect(appel).toHaveBeenCalledTimes(2);
  });

  test("another firm never asks for them", async () => {
    ouvrir("pelvarin");
    await act(() => vi.advanceTimersByTimeAsync(2 * INTERVALLE_DIRECT_MS));
    expect(appel).not.toHaveBeenCalled();
  });
});
