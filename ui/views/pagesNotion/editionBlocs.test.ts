// The "/" menu, the reordering of dragged blocks and the arrows leaving a block, as tables.
import { describe, expect, test } from "vitest";
import type { Bloc } from "./blocs";
import { deplacerBloc, depotSous } from "./glisser";
import { choisirType, choixDeplace, ouvertureMenu, requeteMenu, transformer, typesFiltres } from "./menuBarre";
import { flecheHorsDuBloc, surLigneExtreme } from "./operations";

const bloc = (id: string, type: Bloc["type"], texte = ""): Bloc => ({ id, type, texte });
const forme = (blocs: Bloc[]) => blocs.map((b) => `${b.type}:${b.texte}`);

describe("opening the / menu", () => {
  test.each([
    ["at the start of an empty paragraph", "texte", "", "/", 1, 0],
    ["after a space", "texte", "Prix ", "Prix /", 6, 5],
    ["after a space in the middle", "liste", "a  b", "a / b", 3, 2],
    ["in a title", "titre2", "", "/", 1, 0],
    ["glued to a word", "texte", "et", "et/", 3, null],
    ["in a code block", "code", "", "/", 1, null],
    ["a pasted text holding a slash", "texte", "", "/abc", 4, null],
    ["a letter typed after a slash already there", "texte", "/", "/a", 2, null],
  ])("%s", (_cas, type, avant, apres, curseur, attendu) => {
    expect(ouvertureMenu(type as Bloc["type"], avant, apres, curseur)).toBe(attendu);
  });
});

describe("filtering the / menu", () => {
  test.each([
    ["", 13],
    ["titre", 3],
    ["TITRE 2", 1],
    ["h1", 1],
    ["numérotée", 1],
    ["todo", 1],
    ["encadre", 1],
    ["liste", 2],
    ["zzz", 0],
  ])("%j matches %i types", (requete, nombre) => {
    expect(typesFiltres(requete)).toHaveLength(nombre);
  });

  test("the types keep their order, and search words match as well as names", () => {
    expect(typesFiltres("cocher").map((t) => t.type)).toEqual(["case"]);
    expect(typesFiltres("photo").map((t) => t.nom)).toEqual(["Image"]);
    expect(typesFiltres("titre").map((t) => t.type)).toEqual(["titre1", "titre2", "titre3"]);
  });

  test.each([
    ["the query after the slash", "/tit", 0, 4, "tit"],
    ["nothing typed yet", "Prix /", 5, 6, ""],
    ["a space inside a query that still matches", "/titre ", 0, 7, "titre "],
    ["the cursor back before the slash", "/tit", 0, 0, null],
    ["the slash gone", "tit", 0, 3, null],
    ["a query of 24 characters", `/${"a".repeat(24)}`, 0, 25, "a".repeat(24)],
    ["a query past 24 characters", `/${"a".repeat(25)}`, 0, 26, null],
    ["a query ending with a space that matches nothing", "/zz ", 0, 4, null],
  ])("%s", (_cas, texte, debut, curseur, attendu) => {
    expect(requeteMenu(texte, debut, curseur)).toBe(attendu);
  });

  test.each([
    [0, 13, 1, 1],
    [12, 13, 1, 0],
    [0, 13, -1, 12],
    [0, 0, 1, 0],
  ])("the choice %i among %i moved by %i is %i", (choix, nombre, sens, attendu) => {
    expect(choixDeplace(choix, nombre, sens as 1 | -1)).toBe(attendu);
  });
});

describe("picking a type in the / menu", () => {
  test.each([
    ["the block itself becomes a heading", [bloc("a", "texte", "/tit")], { debut: 0, requete: "tit" }, "titre2", ["titre2:"], "a"],
    [
      "text before the slash stays, a heading follows",
      [bloc("a", "texte", "Prix /tit")],
      { debut: 5, requete: "tit" },
      "titre1",
      ["texte:Prix ", "titre1:"],
      1,
    ],
    [
      "text after the query stays in the block",
      [bloc("a", "texte", "/t suite")],
      { debut: 0, requete: "t" },
      "liste",
      ["texte: suite", "liste:"],
      1,
    ],
    [
      "a table from text is followed by a paragraph",
      [bloc("a", "texte", "x /")],
      { debut: 2, requete: "" },
      "tableau",
      ["texte:x ", "tableau:", "texte:"],
      2,
    ],
    [
      "a separator in place before a paragraph",
      [bloc("a", "texte", "/"), bloc("b", "texte", "après")],
      { debut: 0, requete: "" },
      "separateur",
      ["separateur:", "texte:après"],
      "b",
    ],
    [
      "a separator in place at the end gets a paragraph",
      [bloc("a", "texte", "/sep")],
      { debut: 0, requete: "sep" },
      "separateur",
      ["separateur:", "texte:"],
      1,
    ],
    [
      "an image in place at the end gets a paragraph",
      [bloc("a", "texte", "/")],
      { debut: 0, requete: "" },
      "image",
      ["image:", "texte:"],
      1,
    ],
    [
      "a table in place before a title, the cursor in the title",
      [bloc("a", "texte", "/"), bloc("t", "titre1", "T")],
      { debut: 0, requete: "" },
      "tableau",
      ["tableau:", "titre1:T"],
      "t",
    ],
    [
      "a table in place before an image, the cursor nowhere",
      [bloc("a", "texte", "/"), bloc("i", "image")],
      { debut: 0, requete: "" },
      "tableau",
      ["tableau:", "image:"],
      null,
    ],
  ])("%s", (_cas, blocs, menu, type, attendu, cible) => {
    const s = choisirType(blocs, 0, menu, type as Bloc["type"]);
    expect(forme(s.blocs)).toEqual(attendu);
    const id = typeof cible === "number" ? s.blocs[cible].id : cible;
    expect(s.curseur).toEqual(id === null ? null : { id, position: 0 });
  });

  test("a separator made from the block menu before a table gets a paragraph between them", () => {
    const s = transformer([bloc("a", "texte", "x"), bloc("t", "tableau")], 0, "separateur");
    expect(forme(s.blocs)).toEqual(["separateur:", "texte:", "tableau:"]);
  });
});

describe("dragging blocks", () => {
  const blocs = [bloc("a", "texte", "A"), bloc("b", "texte", "B"), bloc("c", "texte", "C"), bloc("d", "texte", "D")];
  test.each([
    ["d before a", "d", { id: "a", apres: false }, "DABC"],
    ["a after d", "a", { id: "d", apres: true }, "BCDA"],
    ["a after b", "a", { id: "b", apres: true }, "BACD"],
    ["c before b", "c", { id: "b", apres: false }, "ACBD"],
    ["b before c, where it is", "b", { id: "c", apres: false }, "ABCD"],
    ["b after a, where it is", "b", { id: "a", apres: true }, "ABCD"],
    ["b on itself", "b", { id: "b", apres: true }, "ABCD"],
    ["a block no longer there", "z", { id: "a", apres: false }, "ABCD"],
  ])("%s", (_cas, id, depot, attendu) => {
    expect(
      deplacerBloc(blocs, id, depot)
        .map((b) => b.texte)
        .join(""),
    ).toBe(attendu);
  });

  test("a drop that changes nothing gives the same list, so nothing is saved", () => {
    expect(deplacerBloc(blocs, "b", { id: "a", apres: true })).toBe(blocs);
  });

  const boites = [
    { id: "a", haut: 100, bas: 130 },
    { id: "b", haut: 130, bas: 190 },
    { id: "c", haut: 200, bas: 220 },
  ];
  test.each([
    [110, { id: "a", apres: false }],
    [115, { id: "a", apres: true }],
    [159, { id: "b", apres: false }],
    [160, { id: "b", apres: true }],
    [40, { id: "a", apres: false }],
    [195, { id: "b", apres: true }],
    [500, { id: "c", apres: true }],
  ])("the pointer at y = %i drops %o", (y, attendu) => {
    expect(depotSous(y, boites)).toEqual(attendu);
  });
});

describe("arrows leaving a block", () => {
  test.each([
    ["a single line, from its middle", "abc", 1, -1, true],
    ["a single line, down", "abc", 1, 1, true],
    ["the second line, up", "ab\ncd", 4, -1, false],
    ["the first line, down", "ab\ncd", 1, 1, false],
    ["the second line, down", "ab\ncd", 4, 1, true],
    ["right after the line break, up", "ab\ncd", 3, -1, false],
  ])("%s: on the edge %s", (_cas, texte, position, sens, attendu) => {
    expect(surLigneExtreme(texte, position, sens as 1 | -1)).toBe(attendu);
  });

  const blocs = [
    bloc("a", "texte", "Bonjour"),
    bloc("s", "separateur"),
    bloc("t", "tableau"),
    bloc("b", "liste", "Pots"),
    bloc("c", "code", "ls"),
  ];
  test.each([
    ["up from the first block goes to the title", 0, -1, "titre"],
    ["up skips a table and a separator, to the end of the block above", 3, -1, { id: "a", position: 7 }],
    ["down skips them, to the start of the block below", 0, 1, { id: "b", position: 0 }],
    ["down from the last block goes nowhere", 4, 1, null],
  ])("%s", (_cas, i, sens, attendu) => {
    expect(flecheHorsDuBloc(blocs, i, sens as 1 | -1)).toEqual(attendu);
  });
});
