import { describe, expect, test } from "vitest";
import {
  blocVisible,
  chiffreDuBloc,
  coteSous,
  deplacer,
  dispositionParDefaut,
  nettoyerDisposition,
  nouveauBloc,
  typesOfferts,
  type Bloc,
} from "./disposition";

const b = (id: string, type: Bloc["type"], taille: Bloc["taille"] = 3, reglages?: Bloc["reglages"]): Bloc => ({
  id,
  type,
  taille,
  ...(reglages ? { reglages } : {}),
});

describe("nettoyerDisposition", () => {
  test.each<[string, unknown, Bloc[] | null]>([
    ["pas une liste", { blocs: [] }, null],
    ["rien du tout", null, null],
    ["une liste vide reste un tableau vide", [], []],
    ["doublon d'id : le premier gardé", [b("a", "note", 2), b("a", "stock", 3)], [b("a", "note", 2)]],
    ["type inconnu écarté", [{ id: "x", type: "meteo", taille: 3 }, b("n", "note", 2)], [b("n", "note", 2)]],
    ["largeur 4 : celle du type", [{ id: "s", type: "semaine", taille: 4 }], [b("s", "semaine", 6)]],
    ["largeur absente : celle du type", [{ id: "c", type: "chiffre" }], [b("c", "chiffre", 2)]],
    ["entrées illisibles écartées", [null, "note", 3, { type: "note" }, { id: 5, type: "note" }], []],
    [
      "réglages gardés seulement quand c'est un objet",
      [
        { id: "n", type: "note", taille: 2, reglages: { texte: "x" } },
        { id: "m", type: "note", taille: 2, reglages: "x" },
      ],
      [b("n", "note", 2, { texte: "x" }), b("m", "note", 2)],
    ],
  ])("%s", (_, valeur, attendu) => {
    expect(nettoyerDisposition(valeur)).toEqual(attendu);
  });

  test("la disposition par défaut se relit telle quelle", () => {
    const d = dispositionParDefaut();
    expect(d.map((x) => `${x.id}:${x.taille}`)).toEqual([
      "aujourdhui:6",
      "semaine:6",
      "afaire:3",
      "relancer:3",
      "activite:3",
      "ventes:3",
      "mails:6",
    ]);
    expect(nettoyerDisposition(JSON.parse(JSON.stringify(d)))).toEqual(d);
  });
});

describe("visibilité", () => {
  const sansCompta = (page: string) => page !== "compta";
  test.each<[string, Bloc, (p: string) => boolean, boolean]>([
    ["bloc sans page", b("n", "note"), () => false, true],
    ["courbe sans compta", b("c", "courbe", 6), sansCompta, false],
    ["relancer sans compta", b("r", "relancer"), sansCompta, false],
    ["stock avec produits", b("s", "stock"), sansCompta, true],
    ["chiffre d'affaires sans compta", b("x", "chiffre", 2, { quoi: "ca" }), sansCompta, false],
    ["chiffre des tâches sans compta", b("x", "chiffre", 2, { quoi: "taches" }), sansCompta, true],
    ["chiffre sans choix : le premier, le chiffre d'affaires", b("x", "chiffre", 2), sansCompta, false],
  ])("%s", (_, bloc, voit, attendu) => {
    expect(blocVisible(bloc, voit)).toBe(attendu);
  });

  test("la bibliothèque offre les types visibles, et Un chiffre tant qu'un chiffre l'est", () => {
    const seulementTaches = (p: string) => p === "taches";
    expect(typesOfferts(seulementTaches).map((d) => d.type)).toEqual([
      "aujourdhui",
      "applis",
      "raccourcis",
      "chiffre",
      "afaire",
      "note",
      "taches",
      "activite",
    ]);
    expect(typesOfferts(() => false).map((d) => d.type)).not.toContain("chiffre");
  });
});

describe("nouveau bloc", () => {
  test("id du type, instant en base 36 et 4 caractères ; largeur du type", () => {
    const n = nouveauBloc(
      "note",
      [],
      () => true,
      36 ** 3,
      () => 0.5,
    );
    expect(n).toEqual({ id: "note-1000iiii", type: "note", taille: 2 });
  });

  test("Un chiffre prend le premier chiffre visible pas encore affiché ; la courbe le mois", () => {
    const voit = (p: string) => p !== "compta";
    const deja = [b("t", "chiffre", 2, { quoi: "clients" })];
    expect(nouveauBloc("chiffre", deja, voit).reglages).toEqual({ quoi: "taches" });
    expect(nouveauBloc("chiffre", [...deja, b("u", "chiffre", 2, { quoi: "taches" })], voit).reglages).toEqual({ quoi: "clients" });
    expect(nouveauBloc("courbe", [], () => true).reglages).toEqual({ periode: "mois" });
  });
});

describe("déplacer", () => {
  const d = [b("a", "note", 2), b("b", "semaine", 6), b("c", "stock", 3), b("d", "chat", 3)];
  test.each<[string, string, string, "avant" | "apres", string]>([
    ["avant un bloc plus loin", "a", "d", "avant", "b c a d"],
    ["après un bloc plus loin", "a", "d", "apres", "b c d a"],
    ["après un bloc large", "d", "b", "apres", "a b d c"],
    ["avant le premier", "c", "a", "avant", "c a b d"],
    ["sur lui-même : rien ne change", "c", "c", "apres", "a b c d"],
    ["cible inconnue : rien ne change", "c", "z", "apres", "a b c d"],
  ])("%s", (_, id, cible, cote, attendu) => {
    expect(
      deplacer(d, id, cible, cote)
        .map((x) => x.id)
        .join(" "),
    ).toBe(attendu);
  });

  test.each<[string, 2 | 3 | 6, number, number, "avant" | "apres"]>([
    ["bloc large, moitié haute", 6, 900, 110, "avant"],
    ["bloc large, moitié basse", 6, 10, 160, "apres"],
    ["bloc moyen, moitié gauche", 3, 140, 190, "avant"],
    ["bloc moyen, moitié droite", 3, 160, 10, "apres"],
  ])("%s", (_, taille, x, y, attendu) => {
    expect(coteSous(taille, { left: 0, top: 100, width: 300, height: 100 }, x, y)).toBe(attendu);
  });
});

describe("chiffre d'un bloc", () => {
  test.each<[string, Bloc["reglages"], string]>([
    ["aucun choix : le premier chiffre clé", undefined, "ca"],
    ["un chiffre connu", { quoi: "clients" }, "clients"],
    ["un chiffre inconnu : mes tâches", { quoi: "meteo" }, "taches"],
    ["un choix qui n'est pas un texte : mes tâches", { quoi: 3 }, "taches"],
  ])("%s", (_, reglages, attendu) => {
    expect(chiffreDuBloc({ reglages })).toBe(attendu);
  });
});
