import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installerPontFactice, retirerPont, type PontFactice } from "../../tests/pontFactice";
import { activerCopie, copieActivee, copieAutomatique, texteEchecCopie } from "./copieAuto";

const sauvegarderTout = vi.hoisted(() => vi.fn());
vi.mock("./sauvegarder", () => ({ sauvegarderTout }));

const ENTREPRISE = { id: "e1", nom: "Essai", slug: "essai" };
const MAINTENANT = 1_800_000_000;
const RESULTAT = { chemin: "/d/Auto-essai.zip", nom: "Auto-essai.zip", taille: 10, tables: 1, lignes: 1, fichiers: 0, manquants: [] };

let pont: PontFactice;
let locales: { nom: string; date: number }[];
let rangement: () => unknown;

beforeEach(() => {
  sauvegarderTout.mockReset().mockResolvedValue(RESULTAT);
  locales = [];
  rangement = () => 1;
  pont = installerPontFactice((a) => {
    if (a.nom === "sauvegardes_locales") return locales.map((l) => ({ ...l, chemin: `/d/${l.nom}`, taille: 1 }));
    if (a.nom === "sauvegarde_ranger") return rangement();
    return null;
  });
  activerCopie("e1", true);
});

afterEach(() => retirerPont());

describe("la copie de la semaine", () => {
  it.each([
    ["la dernière copie a 604 799 s", [{ nom: "Auto-essai-1.zip", date: MAINTENANT - 604_799 }], false],
    ["la dernière copie a 604 800 s", [{ nom: "Auto-essai-1.zip", date: MAINTENANT - 604_800 }], true],
    ["seules des copies faites à la main", [{ nom: "Vestrio-essai.zip", date: MAINTENANT - 10 }], true],
    ["aucune copie", [], true],
    [
      "la plus récente Auto- compte, pas l'ordre des autres",
      [
        { nom: "Vestrio-x.zip", date: MAINTENANT },
        { nom: "Auto-2.zip", date: MAINTENANT - 100 },
        { nom: "Auto-1.zip", date: MAINTENANT - 700_000 },
      ],
      false,
    ],
  ])("%s : copie faite %s", async (_, liste, faite) => {
    locales = liste;
    const r = await copieAutomatique(ENTREPRISE, () => MAINTENANT);
    expect(r).toEqual(faite ? RESULTAT : null);
    expect(sauvegarderTout).toHaveBeenCalledTimes(faite ? 1 : 0);
    if (faite) {
      expect(sauvegarderTout).toHaveBeenCalledWith(ENTREPRISE, { auto: true });
      expect(pont.appelsDe("sauvegarde_ranger").map((a) => a.args)).toEqual([{ slug: "essai", prefixe: "Auto-", garder: 4 }]);
    }
  });

  it("interrupteur éteint ou valeur inconnue : rien", async () => {
    for (const valeur of ["non", "peut-être"]) {
      window.localStorage.setItem("vestrio-sauvegarde-auto:e1", valeur);
      expect(copieActivee("e1")).toBe(false);
      expect(await copieAutomatique(ENTREPRISE, () => MAINTENANT)).toBeNull();
    }
    expect(pont.appels).toEqual([]);
  });

  it("un rangement raté dit seulement que la copie existe et que le rangement a échoué", async () => {
    rangement = () => {
      throw "Permission denied (os error 13)";
    };
    const echec = await copieAutomatique(ENTREPRISE, () => MAINTENANT).catch((e: unknown) => e);
    expect(texteEchecCopie(echec)).toBe(
      "La copie est faite (Auto-essai.zip), mais les anciennes copies n'ont pas pu être effacées : Permission denied (os error 13)",
    );
  });

  it("une copie ratée le dit avec son message", async () => {
    sauvegarderTout.mockRejectedValueOnce(new Error("No space left on device (os error 28)"));
    const echec = await copieAutomatique(ENTREPRISE, () => MAINTENANT).catch((e: unknown) => e);
    expect(texteEchecCopie(echec)).toBe("La copie automatique n'a pas pu se faire : No space left on device (os error 28)");
    expect(pont.appelsDe("sauvegarde_ranger")).toEqual([]);
  });

  it("une seule copie à la fois dans la fenêtre", async () => {
    let finir: (v: unknown) => void = () => {};
    sauvegarderTout.mockReturnValueOnce(new Promise((r) => (finir = r)));
    const premiere = copieAutomatique(ENTREPRISE, () => MAINTENANT);
    await vi.waitFor(() => expect(sauvegarderTout).toHaveBeenCalledTimes(1));
    expect(await copieAutomatique(ENTREPRISE, () => MAINTENANT)).toBeNull();
    finir(RESULTAT);
    expect(await premiere).toEqual(RESULTAT);
  });

  it("hors de l'application pour ordinateur : rien", async () => {
    retirerPont();
    expect(await copieAutomatique(ENTREPRISE, () => MAINTENANT)).toBeNull();
    expect(sauvegarderTout).not.toHaveBeenCalled();
  });
});
