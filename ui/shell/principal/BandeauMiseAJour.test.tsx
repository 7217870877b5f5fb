import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, test, vi } from "vitest";
import { installerPontFactice, retirerPont, type PontFactice } from "../../tests/pontFactice";
import { BandeauMiseAJour } from "./BandeauMiseAJour";

const OFFRE = { rid: 4, currentVersion: "0.31.0", version: "0.32.0", body: "Corrections du planning" };

afterEach(() => {
  retirerPont();
  vi.useRealTimers();
});

async function monter(pont: PontFactice) {
  render(<BandeauMiseAJour />);
  await act(async () => {});
  return pont;
}

describe("update banner", () => {
  test("nothing without an update; an offer shows its version and notes", async () => {
    const pont = installerPontFactice(() => null);
    const { container } = render(<BandeauMiseAJour />);
    await act(async () => {});
    expect(container.innerHTML).toBe("");
    pont.repondre(() => OFFRE);
    cleanup();
    render(<BandeauMiseAJour />);
    await act(async () => {});
    expect(screen.getByText("Nouvelle version 0.32.0")).toBeTruthy();
    expect(screen.getByText("· Corrections du planning")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Installer et redémarrer" })).toBeTruthy();
  });

  test("download with a percentage, then the restart", async () => {
    let finir: (v: unknown) => void = () => {};
    const pont = await monter(
      installerPontFactice((a) => {
        if (a.nom === "plugin:updater|check") return { ...OFFRE, body: null };
        if (a.nom === "plugin:updater|download_and_install") return new Promise((ok) => (finir = ok));
        return null;
      }),
    );
    expect(screen.queryByText(/·/)).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Installer et redémarrer" }));
    await act(async () => {});
    expect((screen.getByRole("button") as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByRole("button").textContent).toBe("Téléchargement…");
    await act(async () => {
      pont.emettre("mise-a-jour-progression", { rid: 4, event: "Started", data: { contentLength: 400 } });
      pont.emettre("mise-a-jour-progression", { rid: 4, event: "Progress", data: { chunkLength: 100 } });
      pont.emettre("mise-a-jour-progression", { rid: 9, event: "Progress", data: { chunkLength: 100 } });
    });
    expect(screen.getByRole("button").textContent).toBe("Téléchargement… 25 %");
    await act(async () => finir(null));
    expect(pont.appelsDe("plugin:updater|download_and_install")[0].args).toEqual({ rid: 4 });
    expect(pont.appelsDe("plugin:process|restart")).toHaveLength(1);
  });

  test("a failed installation offers to try again, which starts over", async () => {
    const pont = await monter(
      installerPontFactice((a) => {
        if (a.nom === "plugin:updater|check") return OFFRE;
        if (a.nom === "plugin:updater|download_and_install") throw "La signature du paquet ne correspond pas.";
        return null;
      }),
    );
    fireEvent.click(screen.getByRole("button", { name: "Installer et redémarrer" }));
    await act(async () => {});
    expect(screen.getByText("Le téléchargement a échoué.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Réessayer" }));
    await act(async () => {});
    expect(pont.appelsDe("plugin:updater|download_and_install")).toHaveLength(2);
    expect(pont.appelsDe("plugin:process|restart")).toHaveLength(0);
  });

  test("checks at start and every six hours; a null answer keeps the offer", async () => {
    vi.useFakeTimers();
    const reponses: unknown[] = [OFFRE, null, { ...OFFRE, rid: 5, version: "0.33.0" }];
    const pont = installerPontFactice((a) => (a.nom === "plugin:updater|check" ? (reponses.shift() ?? null) : null));
    render(<BandeauMiseAJour />);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(6 * 3_600_000);
    });
    expect(screen.getByText("Nouvelle version 0.32.0")).toBeTruthy();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(7 * 3_600_000);
    });
    expect(pont.appelsDe("plugin:updater|check")).toHaveLength(3);
    expect(screen.getByText("Nouvelle version 0.33.0")).toBeTruthy();
  });
});
