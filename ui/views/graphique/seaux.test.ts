import "../../tests/fuseauParis";
import { describe, expect, test } from "vitest";
import { formatChiffre, etiquetteAxe, variation } from "./chiffres";
import { axeValeurs, etiquetteInfobulle, etiquetteTemps, listeSeaux, preparerGraphique, SEAUX_MAX } from "./seaux";
import { ordrePalette, couleurSerie, PALETTE_GRAPHIQUE } from "./couleurs";

describe("chiffres", () => {
  test.each([
    [null, "nombre", "—"],
    [Number.NaN, "euros", "—"],
    [12.345, "nombre", "12,3"],
    [123.6, "nombre", "124"],
    [1234.5, "euros", "1 234,50 €"],
    [0.1234, "pourcent", "12,3 %"],
  ])("formatChiffre(%s, %s)", (v, f, texte) => {
    expect(formatChiffre(v as number, f as never).replace(/[\u202f\u00a0]/g, " ")).toBe(texte);
  });

  test.each([
    [2_500_000, "nombre", "2,5 M"],
    [1500, "euros", "1,5 k €"],
    [25_000, "nombre", "25 k"],
    [7.5, "nombre", "7,5"],
    [42.4, "nombre", "42"],
    [0.5, "pourcent", "50 %"],
  ])("etiquetteAxe(%s, %s)", (v, f, texte) => {
    expect(etiquetteAxe(v, f as never).replace(/[\u202f\u00a0]/g, " ")).toBe(texte);
  });

  test.each([
    [110, 100, "euros", { texte: "+10 %", signe: 1 }],
    [100.4, 100, "euros", { texte: "+0,4 %", signe: 0 }],
    [0.25, 0.2, "pourcent", { texte: "+5 pt", signe: 1 }],
    [80, 100, "nombre", { texte: "−20 %", signe: -1 }],
    [95, 100, "nombre", { texte: "−5 %", signe: -1 }],
    [100, 100, "nombre", { texte: "0 %", signe: 0 }],
    [5, 0, "nombre", null],
    [0.2, 0, "pourcent", { texte: "+20 pt", signe: 1 }],
    [null, 3, "nombre", null],
  ])("variation(%s, %s, %s)", (v, p, f, attendu) => {
    expect(variation(v as number, p as number, f as never)).toEqual(attendu);
  });
});

describe("seaux", () => {
  test.each([
    ["2026-03-01", "2026-03-05", "jour", "2026-12-31", ["2026-03-01", "2026-03-02", "2026-03-03", "2026-03-04", "2026-03-05"]],
    ["2026-03-04", "2026-03-20", "semaine", "2026-12-31", ["2026-03-02", "2026-03-09", "2026-03-16"]],
    ["2026-01-15", "2026-04-02", "mois", "2026-12-31", ["2026-01-01", "2026-02-01", "2026-03-01", "2026-04-01"]],
    ["2026-03-01", "2026-03-31", "jour", "2026-03-03", ["2026-03-01", "2026-03-02", "2026-03-03"]],
  ])("%s → %s par %s", (debut, fin, pas, aujourdhui, attendu) => {
    expect(listeSeaux(debut, fin, pas as never, aujourdhui)).toEqual(attendu);
  });

  test("au plus 400 seaux", () => {
    expect(listeSeaux("2020-01-01", "2026-01-01", "jour", "2026-12-31")).toHaveLength(SEAUX_MAX);
  });

  test("somme, moyenne et dernière valeur par seau, la période d'avant au même rang", () => {
    const p = preparerGraphique({
      periode: { id: "mois", debut: "2026-03-01", fin: "2026-03-03" },
      aujourdhui: "2026-03-03",
      series: [
        {
          id: "ca",
          nom: "CA",
          points: [
            { x: "2026-03-01", y: 10 },
            { x: "2026-03-01", y: 5 },
            { x: "2026-03-03", y: null },
          ],
        },
        {
          id: "panier",
          nom: "Panier",
          cumul: "moyenne",
          points: [
            { x: "2026-03-02", y: 10 },
            { x: "2026-03-02", y: 20 },
          ],
        },
        {
          id: "solde",
          nom: "Solde",
          cumul: "dernier",
          points: [
            { x: "2026-03-02T18:00:00", y: 7 },
            { x: "2026-03-02T09:00:00", y: 3 },
          ],
        },
      ],
      precedente: [
        {
          id: "ca",
          nom: "CA",
          points: [
            { x: "2026-02-02", y: 4 },
            { x: "2026-01-31", y: 99 },
          ],
        },
      ],
    });
    expect(p?.pas).toBe("jour");
    expect(p?.valeurs).toEqual([
      [15, 0, 0],
      [null, 15, null],
      [null, 7, null],
    ]);
    expect(p?.seauxPrecedents).toEqual(["2026-02-01", "2026-02-02", "2026-02-03"]);
    expect(p?.precedentes).toEqual([[0, 4, 0]]);
    expect(p?.aDonnees).toBe(true);
  });

  test("sans période, l'étendue des points ; des mois comptent pour leur premier jour", () => {
    const p = preparerGraphique({
      series: [
        {
          id: "a",
          nom: "A",
          points: [
            { x: "2025-11", y: 1 },
            { x: "2026-02", y: 2 },
          ],
        },
      ],
      aujourdhui: "2026-12-31",
    });
    expect(p?.plage).toEqual({ debut: "2025-11-01", fin: "2026-02-01" });
    expect(p?.pas).toBe("semaine");
    expect(preparerGraphique({ series: [{ id: "a", nom: "A", points: [] }] })).toBeNull();
  });

  test("que des zéros : pas de données", () => {
    const p = preparerGraphique({
      periode: { id: "7j", debut: "2026-03-01", fin: "2026-03-07" },
      series: [{ id: "a", nom: "A", points: [{ x: "2026-03-02", y: 0 }] }],
    });
    expect(p?.aDonnees).toBe(false);
  });
});

describe("axe des valeurs", () => {
  test.each([
    [[0, 37, 120], "barres", "nombre", [0, 50, 100, 150]],
    [[3], "barres", "nombre", [0, 1, 2, 3]],
    [[0], "barres", "nombre", [0, 1, 2, 3, 4]],
    [[0.2, 0.9], "aire", "euros", [0, 0.5, 1]],
    [[80, 100], "courbe", "nombre", [80, 85, 90, 95, 100]],
    [[10, 100], "courbe", "nombre", [0, 50, 100]],
    [[-40, 60], "barres", "euros", [-50, 0, 50, 100]],
  ])("%j %s", (valeurs, type, format, graduations) => {
    expect(axeValeurs(valeurs, type, format as never).graduations).toEqual(graduations);
  });
});

describe("étiquettes du temps", () => {
  test.each([
    ["2026-03-01", "mois", ["2026-01-01", "2026-03-01"], "2026-01-01", "mars"],
    ["2026-01-01", "mois", ["2025-11-01", "2026-01-01"], "2025-11-01", "janv. 26"],
    ["2026-03-02", "semaine", ["2026-03-02"], "2026-03-04", "4 mars"],
    ["2026-03-09", "jour", ["2026-03-09"], "2026-03-01", "9 mars"],
  ])("%s par %s", (seau, pas, seaux, debut, texte) => {
    expect(etiquetteTemps(seau, pas as never, seaux, debut)).toBe(texte);
  });

  test.each([
    ["2026-03-01", "mois", "Mars 2026"],
    ["2026-03-02", "semaine", "Du 4 mars au 8 mars 2026"],
    ["2026-03-09", "semaine", "Du 9 mars au 10 mars 2026"],
    ["2026-03-04", "jour", "Mercredi 4 mars 2026"],
  ])("infobulle %s par %s", (seau, pas, texte) => {
    expect(etiquetteInfobulle(seau, pas as never, { debut: "2026-03-04", fin: "2026-03-10" })).toBe(texte);
  });

  test("une semaine réduite à un jour", () => {
    expect(etiquetteInfobulle("2026-03-09", "semaine", { debut: "2026-03-04", fin: "2026-03-09" })).toBe("Lundi 9 mars 2026");
  });
});

describe("couleurs des séries", () => {
  test("la première prend l'accent, les autres la palette sans sa plus proche", () => {
    const ordre = ordrePalette("#2b79d5", PALETTE_GRAPHIQUE.clair);
    expect(ordre).toEqual([2, 3, 4, 5, 6, 7, 8]);
    expect([0, 1, 2, 8].map((i) => couleurSerie(i, ordre))).toEqual(["var(--accent)", "var(--gr-2)", "var(--gr-3)", "var(--gr-2)"]);
    expect(ordrePalette("var(--x)", PALETTE_GRAPHIQUE.clair)).toHaveLength(8);
  });
});
