import { act, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, test } from "vitest";
import { RUNS_ACTIFS, runEnCours } from "../../posts/runs";
import { installerPontFactice, retirerPont, type PontFactice } from "../../tests/pontFactice";
import { useGeneration } from "./useGeneration";

const DEMANDE = { reseaux: ["instagram"], format: "image", langue: "fr" };

afterEach(() => {
  retirerPont();
  RUNS_ACTIFS.clear();
});

// An engine that names its run "r1" once `lacher` is called (at once by default).
function moteur(): { pont: PontFactice; lacher: () => void } {
  let lacher = () => {};
  const nomme = new Promise<void>((r) => {
    lacher = r;
  });
  const pont = installerPontFactice(async (a) => {
    if (a.nom === "maintenant") return 1_000_000;
    if (a.nom === "lancer") {
      await nomme;
      return "r1";
    }
    if (a.nom === "livraisons" || a.nom === "images_recentes") return [];
    return null;
  });
  return { pont, lacher };
}

describe("le run de la page de création", () => {
  test("est oublié à sa fin", async () => {
    const { pont, lacher } = moteur();
    lacher();
    const { result } = renderHook(() => useGeneration("pelvarin"));
    await act(() => result.current.generer("Soirée jazz", { type: "moi", texte: "Soirée jazz" }, DEMANDE));
    expect(runEnCours("creer")).toBe(true);
    act(() => pont.emettre("claude-fin", { run: "r1", ligne: "0" }));
    expect(runEnCours()).toBe(false);
  });

  test("est oublié quand la page s'en va pendant qu'il tourne", async () => {
    const { lacher } = moteur();
    lacher();
    const { result, unmount } = renderHook(() => useGeneration("pelvarin"));
    await act(() => result.current.generer("Soirée jazz", { type: "moi", texte: "Soirée jazz" }, DEMANDE));
    expect(runEnCours("creer")).toBe(true);
    unmount();
    expect(runEnCours()).toBe(false);
  });

  test("n'est pas noté quand la page s'en va avant que le moteur le nomme", async () => {
    const { pont, lacher } = moteur();
    const { result, unmount } = renderHook(() => useGeneration("pelvarin"));
    let envoi: Promise<void> = Promise.resolve();
    act(() => {
      envoi = result.current.generer("Soirée jazz", { type: "moi", texte: "Soirée jazz" }, DEMANDE);
    });
    await act(async () => {
      await new Promise((r) => setTimeout(r, 0));
    });
    expect(pont.appelsDe("lancer")).toHaveLength(1);
    unmount();
    lacher();
    await envoi;
    expect(runEnCours()).toBe(false);
  });
});
