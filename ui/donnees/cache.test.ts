import { afterEach, describe, expect, test, vi } from "vitest";
import {
  cacheRequetes,
  elaguerCache,
  entreeCache,
  lancerRequete,
  perimerAbonnement,
  perimerTable,
  viderCache,
  type Resultat,
} from "./cache";
import { EVENEMENT_TABLE } from "./constantes";
import { differee } from "../tests/differee";

afterEach(() => {
  viderCache();
  vi.useRealTimers();
});

describe("lancerRequete", () => {
  test("une vue qui se monte partage la requête en vol", async () => {
    const charger = vi.fn(() => Promise.resolve(["a"]));
    const p1 = lancerRequete("k", [], charger, 0);
    const p2 = lancerRequete("k", [], charger, 0);
    expect(p2).toBe(p1);
    await p1;
    expect(charger).toHaveBeenCalledTimes(1);
    expect(cacheRequetes.get("k")).toMatchObject({ donnees: ["a"], aDonnees: true });
  });

  test("un changement après le départ lance une seconde requête ; la première, arrivée après, est ignorée", async () => {
    vi.useFakeTimers({ now: 1_000_000 });
    const premiere = differee<string>();
    const seconde = differee<string>();
    const charges = [premiere.promesse, seconde.promesse];
    const charger = vi.fn(() => charges.shift()!);
    const recu: Resultat[] = [];
    entreeCache("k", []).vues.add((_cle, r) => recu.push(r));

    const p1 = lancerRequete("k", [], charger, 0);
    vi.setSystemTime(1_000_500);
    const p2 = lancerRequete("k", [], charger, Date.now());
    expect(p2).not.toBe(p1);
    expect(charger).toHaveBeenCalledTimes(2);

    seconde.resoudre("nouveau");
    await p2;
    premiere.resoudre("ancien");
    await p1;
    expect(recu).toEqual([{ valeur: "nouveau" }]);
    expect(cacheRequetes.get("k")?.donnees).toBe("nouveau");
  });

  test.each([
    ["une écriture de la table", () => perimerTable("t")],
    ["un changement entendu", () => perimerAbonnement("t:e1")],
  ])(
    "partie avant %s, une lecture arrivée après ne remet pas l'ancienne valeur, et la suivante ne la partage pas",
    async (_cas, perimer) => {
      await lancerRequete("k", ["t:e1"], () => Promise.resolve("avant"));
      const recu: Resultat[] = [];
      cacheRequetes.get("k")!.vues.add((_c, r) => recu.push(r));
      const enRoute = differee<string>();
      const p1 = lancerRequete("k", ["t:e1"], () => enRoute.promesse, Date.now());
      perimer();
      enRoute.resoudre("ancienne");
      await p1;
      expect(cacheRequetes.get("k")?.donnees).toBe("avant");
      expect(recu).toEqual([]);

      const encore = differee<string>();
      const p2 = lancerRequete("k", ["t:e1"], () => encore.promesse, Date.now());
      perimer();
      const apres = vi.fn(() => Promise.resolve("après"));
      const p3 = lancerRequete("k", ["t:e1"], apres, 0);
      expect(p3).not.toBe(p2);
      await p3;
      encore.resoudre("ancienne");
      await p2;
      expect(recu).toEqual([{ valeur: "après" }]);
      expect(cacheRequetes.get("k")?.donnees).toBe("après");
    },
  );

  test("la première lecture d'une entrée, dépassée par un changement, est gardée faute de mieux", async () => {
    const enRoute = differee<string>();
    const p = lancerRequete("k", ["t:e1"], () => enRoute.promesse);
    perimerTable("t");
    enRoute.resoudre("seule");
    await p;
    expect(cacheRequetes.get("k")).toMatchObject({ donnees: "seule", aDonnees: true, quand: expect.any(Number) });
  });

  test("un échec prévient les vues sans résultat et garde l'ancien quand", async () => {
    vi.useFakeTimers({ now: 5000 });
    await lancerRequete("k", [], () => Promise.resolve(1));
    const recu: Resultat[] = [];
    cacheRequetes.get("k")!.vues.add((_c, r) => recu.push(r));
    vi.setSystemTime(9000);
    await lancerRequete("k", [], () => Promise.reject(new Error("réseau")), Date.now());
    expect(recu).toEqual([undefined]);
    expect(cacheRequetes.get("k")).toMatchObject({ donnees: 1, quand: 5000, vol: undefined });
  });

  test("un résultat arrivé après qu'on a vidé le cache n'est pas gardé", async () => {
    const d = differee<string>();
    const p = lancerRequete("k", [], () => d.promesse);
    viderCache();
    d.resoudre("d'un autre utilisateur");
    await p;
    expect(cacheRequetes.size).toBe(0);
  });
});

describe("péremption", () => {
  test("par abonnement, par table (événement de fenêtre)", () => {
    const a = entreeCache("a", ["ventes:e1"]);
    const b = entreeCache("b", ["ventes:e2", "factures:e2"]);
    const c = entreeCache("c", ["ventes_archive:e1"]);
    for (const e of [a, b, c]) e.quand = 10;
    perimerAbonnement("ventes:e1");
    expect([a.quand, b.quand, c.quand]).toEqual([0, 10, 10]);
    a.quand = 10;
    window.dispatchEvent(new CustomEvent(EVENEMENT_TABLE, { detail: "ventes" }));
    expect([a.quand, b.quand, c.quand]).toEqual([0, 0, 10]);
    perimerTable("factures");
    expect(b.quand).toBe(0);
  });
});

describe("élagage à 400 entrées", () => {
  function remplir(n: number) {
    for (let i = 0; i < n; i++) entreeCache(`k${i}`, []).quand = 1000 + i;
  }

  test("401 entrées : seule la plus ancienne non regardée part", () => {
    remplir(401);
    cacheRequetes.get("k0")!.vues.add(() => {});
    elaguerCache();
    expect(cacheRequetes.size).toBe(400);
    expect(cacheRequetes.has("k0")).toBe(true);
    expect(cacheRequetes.has("k1")).toBe(false);
  });

  test("aucune quand toutes sont regardées ou en cours", () => {
    remplir(401);
    for (const [cle, e] of cacheRequetes) {
      if (cle === "k5") e.vol = { debut: 0, promesse: Promise.resolve(), perime: false };
      else e.vues.add(() => {});
    }
    elaguerCache();
    expect(cacheRequetes.size).toBe(401);
  });

  test("400 entrées ou moins : rien", () => {
    remplir(400);
    elaguerCache();
    expect(cacheRequetes.size).toBe(400);
  });
});
