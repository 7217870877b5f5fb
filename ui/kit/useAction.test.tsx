import { act, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, test, vi } from "vitest";

const suivi = vi.hoisted(() => ({ toasts: [] as string[], demonte: false, majApresDemontage: 0 }));
vi.mock("./toast", () => ({ toast: (texte: string) => suivi.toasts.push(texte) }));
// Every state setter is watched: one called once the component is gone counts as a fault.
vi.mock("react", async (original) => {
  const react = await original<typeof import("react")>();
  return {
    ...react,
    useState: <S,>(initial: S | (() => S)) => {
      const [valeur, fixer] = react.useState(initial);
      const surveille = (v: S | ((avant: S) => S)) => {
        if (suivi.demonte) suivi.majApresDemontage += 1;
        fixer(v);
      };
      return [valeur, surveille] as const;
    },
  };
});

import { differee } from "../tests/differee";
import { useAction } from "./useAction";

afterEach(() => {
  suivi.toasts = [];
  suivi.demonte = false;
  suivi.majApresDemontage = 0;
});

describe("useAction", () => {
  test("occupé pendant l'action, libre après, et vrai quand elle a réussi", async () => {
    const { result } = renderHook(() => useAction());
    const attente = differee<void>();
    let fini!: Promise<boolean>;
    act(() => {
      fini = result.current.agir(() => attente.promesse, "Enregistré");
    });
    expect(result.current.enCours).toBe(true);
    expect(suivi.toasts).toEqual([]);
    await act(async () => attente.resoudre());
    expect(await fini).toBe(true);
    expect(result.current.enCours).toBe(false);
    expect(suivi.toasts).toEqual(["Enregistré"]);
  });

  test.each<[string, string | ((n: number) => string) | undefined, string[]]>([
    ["un texte fixe", "Réglages enregistrés", ["Réglages enregistrés"]],
    ["un texte fait du résultat", (n) => `${n} clients modifiés`, ["3 clients modifiés"]],
    ["aucun texte", undefined, []],
  ])("réussite avec %s", async (_, reussite, attendu) => {
    const { result } = renderHook(() => useAction());
    await act(async () => {
      await result.current.agir(async () => 3, reussite);
    });
    expect(suivi.toasts).toEqual(attendu);
  });

  test.each<[string, unknown, ((e: unknown) => string) | undefined, string]>([
    [
      "le message de l'erreur",
      new Error("Tu n'as pas le droit de faire ça : demande à un admin de l'entreprise."),
      undefined,
      "Tu n'as pas le droit de faire ça : demande à un admin de l'entreprise.",
    ],
    ["un texte jeté tel quel", "Le fichier est introuvable.", undefined, "Le fichier est introuvable."],
    ["une erreur sans message", {}, undefined, "Erreur inconnue"],
    [
      "le texte choisi par la page",
      new Error("ERROR: plus de place"),
      (e: unknown) => `Échec : ${(e as Error).message}`,
      "Échec : ERROR: plus de place",
    ],
  ])("échec : %s, sans toast de réussite", async (_, erreur, texteEchec, attendu) => {
    const { result } = renderHook(() => useAction(texteEchec));
    let reussi = true;
    await act(async () => {
      reussi = await result.current.agir(() => Promise.reject(erreur), "Enregistré");
    });
    expect(reussi).toBe(false);
    expect(suivi.toasts).toEqual([attendu]);
    expect(result.current.enCours).toBe(false);
  });

  test("un second clic pendant l'action ne fait rien", async () => {
    const { result } = renderHook(() => useAction());
    const attente = differee<void>();
    const action = vi.fn(() => attente.promesse);
    let premier!: Promise<boolean>;
    let second!: Promise<boolean>;
    act(() => {
      premier = result.current.agir(action, "Envoyé");
      second = result.current.agir(action, "Envoyé");
    });
    expect(result.current.enCours).toBe(true);
    await act(async () => attente.resoudre());
    expect(await premier).toBe(true);
    expect(await second).toBe(false);
    expect(action).toHaveBeenCalledTimes(1);
    expect(suivi.toasts).toEqual(["Envoyé"]);
    await act(async () => {
      await result.current.agir(action, "Envoyé");
    });
    expect(action).toHaveBeenCalledTimes(2);
  });

  test("obtenir donne ce que l'action a rendu, et rien quand elle a échoué ou qu'une autre tourne", async () => {
    const { result } = renderHook(() => useAction());
    let rendu: { id: string } | null = null;
    await act(async () => {
      rendu = await result.current.obtenir(
        async () => ({ id: "rdv-1" }),
        (r) => `Enregistré : ${r.id}`,
      );
    });
    expect(rendu).toEqual({ id: "rdv-1" });
    await act(async () => {
      rendu = await result.current.obtenir(() => Promise.reject(new Error("Ce créneau est déjà pris.")));
    });
    expect(rendu).toBeNull();
    const attente = differee<{ id: string }>();
    let premier!: Promise<{ id: string } | null>;
    let second!: Promise<{ id: string } | null>;
    act(() => {
      premier = result.current.obtenir(() => attente.promesse);
      second = result.current.obtenir(async () => ({ id: "rdv-3" }));
    });
    expect(result.current.enCours).toBe(true);
    await act(async () => attente.resoudre({ id: "rdv-2" }));
    expect(await premier).toEqual({ id: "rdv-2" });
    expect(await second).toBeNull();
    expect(result.current.enCours).toBe(false);
    expect(suivi.toasts).toEqual(["Enregistré : rdv-1", "Ce créneau est déjà pris."]);
  });

  test.each<[string, boolean]>([
    ["réussie", true],
    ["échouée", false],
  ])("une action %s après la fermeture du composant ne touche plus son état, et son toast s'affiche", async (_, reussit) => {
    const { result, unmount } = renderHook(() => useAction());
    const attente = differee<void>();
    let fini!: Promise<boolean>;
    act(() => {
      fini = result.current.agir(() => attente.promesse, "Supprimé");
    });
    unmount();
    suivi.demonte = true;
    if (reussit) attente.resoudre();
    else attente.rejeter(new Error("Le service ne répond pas."));
    expect(await fini).toBe(reussit);
    expect(suivi.majApresDemontage).toBe(0);
    expect(suivi.toasts).toEqual([reussit ? "Supprimé" : "Le service ne répond pas."]);
  });
});
