import { afterEach, describe, expect, test } from "vitest";
import type { Livraison } from "../donnees/typesNatifs";
import { installerPontFactice, retirerPont } from "../tests/pontFactice";
import { derniereLivraison, noterRun, oublierRun, RUNS_ACTIFS, runEnCours } from "./runs";

afterEach(() => {
  RUNS_ACTIFS.clear();
  retirerPont();
});

describe("registre des runs", () => {
  test("un run noté compte pour son propriétaire et pour tous, jusqu'à l'oubli", () => {
    expect(runEnCours()).toBe(false);
    noterRun("r1", "creer");
    expect([runEnCours(), runEnCours("creer"), runEnCours("relais")]).toEqual([true, true, false]);
    noterRun("r2", "relais");
    oublierRun("r1");
    expect([runEnCours(), runEnCours("creer"), runEnCours("relais")]).toEqual([true, false, true]);
    oublierRun(null);
    oublierRun("r2");
    expect(runEnCours()).toBe(false);
  });
});

function livraison(chemin: string, date: number): Livraison {
  return { nom: chemin, chemin, date, images: [], videos: [], legende: null };
}

describe("derniereLivraison", () => {
  // Newest first, as the native side lists them.
  const dossier = [livraison("/s/c", 300), livraison("/s/b", 200), livraison("/s/a", 100)];

  test.each([
    ["la nouvelle passe avant une ancienne retouchée", 150, ["/s/c"], "/s/b"],
    ["toutes déjà vues : la plus récente", 150, ["/s/c", "/s/b"], "/s/c"],
    ["la date de départ comprise", 200, [], "/s/c"],
    ["rien depuis le départ", 301, [], null],
  ])("%s", async (_cas, depuis, vues, attendu) => {
    const pont = installerPontFactice((a) => (a.nom === "livraisons" ? dossier : null));
    const l = await derniereLivraison("pelvarin", depuis, vues);
    expect(l?.chemin ?? null).toBe(attendu);
    expect(pont.appelsDe("livraisons")[0].args).toEqual({ marque: "pelvarin" });
  });
});
