import { describe, expect, test } from "vitest";
import { ancetres, lignesArbre, pageAOuvrir, prochainOrdre, questionSuppression, sousPages } from "./arbre";
import {
  blocDepuisTexte,
  cellulesTableau,
  cheminImage,
  changerType,
  correspond,
  lienImageValable,
  normaliserBlocs,
  prendreDistant,
  raccourci,
  retirerDuTableau,
  type Bloc,
} from "./blocs";
import { coller, entree, retourArriere } from "./operations";
import type { PageWiki } from "../../donnees/lignes";

const bloc = (id: string, type: Bloc["type"], texte = "", extra: Partial<Bloc> = {}): Bloc => ({ id, type, texte, ...extra });
const sans = (blocs: Bloc[]) => blocs.map(({ type, texte, fait }) => (fait === undefined ? [type, texte] : [type, texte, fait]));

describe("stored content and pasted lines", () => {
  test.each([
    ["null", null, [{ id: "b0", type: "texte", texte: "" }]],
    ["an unknown type", [{ id: "v", type: "video", texte: "clip" }], [{ id: "v", type: "texte", texte: "clip" }]],
    ["blocks without id among non-objects", [1, "x", { type: "titre1", texte: "A" }, null], [{ id: "b2", type: "titre1", texte: "A" }]],
    ["an empty list", [], [{ id: "b0", type: "texte", texte: "" }]],
  ])("normaliserBlocs of %s", (_cas, contenu, attendu) => {
    expect(normaliserBlocs(contenu)).toEqual(attendu);
  });

  test.each([
    ["---", "separateur", "", undefined],
    [" * * * ", "separateur", "", undefined],
    ["- [x] Commander", "case", "Commander", true],
    ["* [ ] Appeler", "case", "Appeler", false],
    ["[] Ranger", "case", "Ranger", false],
    ["## Étapes", "titre2", "Étapes", undefined],
    ["3) Peser", "numero", "Peser", undefined],
    ["• Pots", "liste", "Pots", undefined],
    [">Citation", "citation", "Citation", undefined],
    ["Rien de spécial", "texte", "Rien de spécial", undefined],
  ])("the line %j becomes a %s block", (ligne, type, texte, fait) => {
    expect(blocDepuisTexte(ligne)).toMatchObject({ type, texte, ...(fait === undefined ? {} : { fait }) });
  });
});

describe("typing shortcuts", () => {
  test.each([
    ["## at the start of an empty paragraph", "## ", 3, { type: "titre2", texte: "" }],
    ["## before text", "## Avant", 3, { type: "titre2", texte: "Avant" }],
    ["## in the middle of the text", "ab## cd", 5, null],
    ["### wins over ##", "### ", 4, { type: "titre3", texte: "" }],
    ["three dashes", "---", 3, { type: "separateur", texte: "" }],
    ["three back quotes", "```", 3, { type: "code", texte: "" }],
    ["a cursor not right after the prefix", "- pots", 6, null],
  ])("%s", (_cas, texte, curseur, attendu) => {
    expect(raccourci(texte, curseur)).toEqual(attendu);
  });

  test("a table made from a block starts 3 × 3 with its text first; a separator keeps no text", () => {
    expect(changerType(bloc("a", "texte", "Prix"), "tableau").lignes).toEqual([
      ["Prix", "", ""],
      ["", "", ""],
      ["", "", ""],
    ]);
    expect(changerType(bloc("a", "texte", "x"), "separateur").texte).toBe("");
    expect(changerType(bloc("a", "liste", "x"), "titre1")).toEqual({ id: "a", type: "titre1", texte: "x" });
  });

  test.each([
    [
      "the last row of a 2 × 2",
      [
        ["a", "b"],
        ["c", "d"],
      ],
      "ligne",
      [["a", "b"]],
    ],
    [
      "the last column of a 2 × 2",
      [
        ["a", "b"],
        ["c", "d"],
      ],
      "colonne",
      [["a"], ["c"]],
    ],
    ["the one row stays", [["a", "b"]], "ligne", [["a", "b"]]],
    ["the one column stays", [["a"], ["b"]], "colonne", [["a"], ["b"]]],
    [
      "a short row is filled before the column goes",
      [["a", "b", "c"], ["d"]],
      "colonne",
      [
        ["a", "b"],
        ["d", ""],
      ],
    ],
    [
      "a table without rows reads as 3 × 3",
      [],
      "ligne",
      [
        ["", "", ""],
        ["", "", ""],
      ],
    ],
  ] as const)("a table loses %s", (_cas, lignes, quoi, attendu) => {
    const tableau = bloc("t", "tableau", "", { lignes: lignes.map((l) => [...l]) });
    expect(retirerDuTableau(tableau, quoi).lignes).toEqual(attendu);
  });

  test("a table's cells are as wide as its widest row", () => {
    expect(cellulesTableau(bloc("t", "tableau", "", { lignes: [["a"], ["b", "c"]] }))).toEqual([
      ["a", ""],
      ["b", "c"],
    ]);
  });
});

describe("keys in text blocks", () => {
  test("Enter in an empty bullet makes it a paragraph; inside abcdef after abc it splits into two bullets", () => {
    expect(sans(entree([bloc("a", "liste")], 0, 0).blocs)).toEqual([["texte", ""]]);
    expect(sans(entree([bloc("a", "liste", "abcdef")], 0, 3).blocs)).toEqual([
      ["liste", "abc"],
      ["liste", "def"],
    ]);
    expect(sans(entree([bloc("a", "titre1", "Titre")], 0, 5).blocs)).toEqual([
      ["titre1", "Titre"],
      ["texte", ""],
    ]);
  });

  test("Backspace at the start of a paragraph right after a table does nothing", () => {
    const blocs = [bloc("t", "tableau", "", { lignes: [["a"]] }), bloc("p", "texte", "suite")];
    expect(retourArriere(blocs, 1)).toEqual({ blocs, curseur: null });
  });

  test.each([
    ["a title becomes a paragraph", [bloc("a", "titre2", "x")], 0, [["texte", "x"]]],
    ["after a separator the separator goes", [bloc("s", "separateur"), bloc("a", "texte", "x")], 1, [["texte", "x"]]],
    ["an empty paragraph goes", [bloc("a", "texte", "un"), bloc("b", "texte")], 1, [["texte", "un"]]],
    ["a paragraph joins the one before", [bloc("a", "texte", "un"), bloc("b", "texte", "deux")], 1, [["texte", "undeux"]]],
  ])("Backspace: %s", (_cas, blocs, i, attendu) => {
    expect(sans(retourArriere(blocs, i).blocs)).toEqual(attendu);
  });

  test("three pasted lines into an empty paragraph give a checked box, a title and a paragraph", () => {
    const r = coller([bloc("a", "texte")], 0, 0, 0, "- [x] Pots\r\n# Noël\n\nFin")!;
    expect(sans(r.blocs)).toEqual([
      ["case", "Pots", true],
      ["titre1", "Noël"],
      ["texte", "Fin"],
    ]);
    expect(r.blocs[0].id).toBe("a");
    expect(coller([bloc("a", "texte")], 0, 0, 0, "une seule ligne")).toBeNull();
  });
});

describe("saving and remote changes", () => {
  const local = [bloc("a", "texte", "local")];
  const distant = [bloc("a", "texte", "distant")];
  test.each([
    [
      "one second after the last keystroke",
      { enAttente: false, enCours: false, derniereModif: 10_000, maintenant: 11_000 },
      distant,
      false,
    ],
    ["two seconds after, nothing pending", { enAttente: false, enCours: false, derniereModif: 10_000, maintenant: 12_000 }, distant, true],
    ["two seconds after, a change pending", { enAttente: true, enCours: false, derniereModif: 10_000, maintenant: 12_000 }, distant, false],
    ["two seconds after, a save running", { enAttente: false, enCours: true, derniereModif: 10_000, maintenant: 12_000 }, distant, false],
    ["the same content", { enAttente: false, enCours: false, derniereModif: 10_000, maintenant: 12_000 }, local, false],
  ])("a remote change %s is applied: %s", (_cas, etat, contenu, attendu) => {
    expect(prendreDistant(etat, contenu, local)).toBe(attendu);
  });
});

describe("image links", () => {
  test.each([
    ["https://exemple.fr/a.png", true],
    ["http://exemple.fr/a.png", true],
    ["javascript:alert(1)", false],
    ["data:image/png;base64,AAAA", false],
    ["/relatif.png", false],
  ])("%s is taken: %s", (lien, attendu) => {
    expect(lienImageValable(lien)).toBe(attendu);
  });

  test("a stored image's name keeps letters, digits, _ . and -", () => {
    expect(cheminImage("e", "p", "Photo d'été (1).PNG", 5)).toBe("e/pages/p/5-Photo-d-été-1-.PNG");
  });
});

describe("the tree", () => {
  const page = (id: string, parent: string | null, ordre: number | null, titre = id): PageWiki => ({
    id,
    entreprise_id: "e",
    parent_id: parent,
    titre,
    icone: "",
    contenu: [],
    ordre,
    favori: false,
    source: "",
    cree_par: null,
    maj_par: null,
    created_at: `2026-12-0${ordre ?? 0}T00:00:00Z`,
    updated_at: "",
  });
  const pages = [
    page("a", null, 2),
    page("b", null, 1),
    page("a1", "a", 1),
    page("a2", "a", 2),
    page("a11", "a1", 1),
    page("perdue", "absente", 3),
  ];

  test("pages are ordered by ordre; a page whose parent is missing is a top page", () => {
    expect(lignesArbre(pages, new Set()).map((l) => l.page.id)).toEqual(["b", "a", "perdue"]);
    expect(lignesArbre(pages, new Set(["a", "a1"])).map((l) => `${l.page.id}:${l.profondeur}`)).toEqual([
      "b:0",
      "a:0",
      "a1:1",
      "a11:2",
      "a2:1",
      "perdue:0",
    ]);
    expect(prochainOrdre(pages, "a")).toBe(3);
    expect(prochainOrdre(pages, "b")).toBe(1);
  });

  test("deleting a page with three sub-pages names them and goes deepest first", () => {
    expect(sousPages(pages, "a").map((p) => p.id)).toEqual(["a11", "a1", "a2"]);
    expect(questionSuppression(pages[0], 3)).toBe("Supprimer « a » et ses 3 sous-pages ? Elles seront effacées pour toute l'équipe.");
    expect(questionSuppression(page("x", null, 1, ""), 1)).toBe(
      "Supprimer « Sans titre » et sa sous-page ? Elles seront effacées pour toute l'équipe.",
    );
    expect(questionSuppression(pages[1], 0)).toBe("Supprimer « b » ? Elle sera effacée pour toute l'équipe.");
  });

  test("ancestors stop at a loop; a missing open page gives the first top page", () => {
    const boucle = [page("x", "y", 1), page("y", "x", 2)];
    expect(ancetres(boucle[0], boucle).map((p) => p.id)).toEqual(["y"]);
    expect(ancetres(pages[4], pages).map((p) => p.id)).toEqual(["a", "a1"]);
    expect(pageAOuvrir(pages, "inconnue")?.id).toBe("b");
  });

  test("search ignores accents and case, in titles and block texts", () => {
    expect(correspond("Procédure", [{ type: "texte", texte: "Peser les colis" }], "procedure")).toBe(true);
    expect(correspond("", [{ type: "tableau", texte: "", lignes: [["Fournisseur", "Huiles"]] }], "huiles")).toBe(true);
    expect(correspond("", [], "sans titre")).toBe(true);
    expect(correspond("Notes", [], "colis")).toBe(false);
  });
});
