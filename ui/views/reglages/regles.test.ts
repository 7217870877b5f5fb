import { describe, expect, test } from "vitest";
import { extensionDe } from "../../donnees/fichiers";
import {
  basculerModule,
  champsAEnregistrer,
  cheminLogo,
  confirmationJuste,
  confirmationTapee,
  copieModifiee,
  estImage,
  lireDelai,
  lireTauxUrssaf,
  ongletInitial,
  ongletsVisibles,
  refusCopie,
  seulAdmin,
  sortsDesFirmes,
  texteTaux,
} from "./regles";

const octets = (...parties: (number[] | string)[]) =>
  new Uint8Array(parties.flatMap((p) => (typeof p === "string" ? [...new TextEncoder().encode(p)] : p)));

describe("settings rules", () => {
  test("the tabs an admin and a member see, and the one each opens on", () => {
    expect(ongletsVisibles(true).map((o) => o.nom)).toEqual([
      "Entreprise",
      "Factures & compta",
      "Modules",
      "Mon compte",
      "IA & cet ordinateur",
    ]);
    expect(ongletsVisibles(false).map((o) => o.nom)).toEqual(["Mon compte", "IA & cet ordinateur"]);
    const cas: [boolean, string | null, string][] = [
      [true, null, "entreprise"],
      [false, null, "compte"],
      [true, "modules", "modules"],
      [false, "app", "app"],
      [false, "factures", "compte"],
      [true, "inconnu", "entreprise"],
    ];
    for (const [admin, demande, attendu] of cas) expect(ongletInitial(admin, demande), `${admin} ${demande}`).toBe(attendu);
  });

  test("the URSSAF rate: empty is null, a comma is a decimal point, letters are dropped while typing", () => {
    const cas: [string, number | null][] = [
      ["", null],
      ["  ", null],
      ["20,5", 20.5],
      ["20.5", 20.5],
      ["12", 12],
      ["0", 0],
      [",5", 0.5],
    ];
    for (const [texte, attendu] of cas) expect(lireTauxUrssaf(texte), texte).toBe(attendu);
    const saisies: [string, string][] = [
      ["20,5", "20,5"],
      ["2a0,5%", "20,5"],
      ["1,2,3", "1,23"],
      ["abc", ""],
    ];
    for (const [texte, attendu] of saisies) expect(texteTaux(texte), texte).toBe(attendu);
  });

  test("the payment delay keeps digits only, an empty field gives 0", () => {
    const cas: [string, number][] = [
      ["30j", 30],
      ["45", 45],
      ["", 0],
      ["jours", 0],
      ["1 0", 10],
    ];
    for (const [texte, attendu] of cas) expect(lireDelai(texte), texte).toBe(attendu);
  });

  test("the firm's save sends the edited fields only, never the key, the slug, the modules or the server's columns", () => {
    const copie = {
      id: "e1",
      slug: "pelvarin",
      nom: "Pelvarin",
      modules: ["taches"],
      argent: {},
      created_at: "x",
      urssaf_taux: null,
      theme: { mode: "clair" },
      inconnue: 1,
    };
    expect(champsAEnregistrer(copie)).toEqual({ nom: "Pelvarin", urssaf_taux: null, theme: { mode: "clair" } });
    expect(copieModifiee({ nom: "A", liens: {} }, { nom: "A", liens: {} })).toBe(false);
    expect(copieModifiee({ nom: "B" }, { nom: "A" })).toBe(true);
  });

  test.each([
    ["a name and the SIRET loaded", { nom: "Pelvarin", siret: "12345678900011" }, null],
    ["an empty name", { nom: "  ", siret: "12345678900011" }, "Donne un nom à ton entreprise."],
    ["a SIRET typed of 8 digits", { nom: "Pelvarin", siret: "12345678" }, "Un SIRET compte 14 chiffres : « 12345678 » en a 8."],
    [
      "a SIRET typed whose check digit is wrong",
      { nom: "Pelvarin", siret: "73282932000075" },
      "Ce SIRET n'existe pas : un chiffre de « 73282932000075 » est faux.",
    ],
    ["a SIRET typed right", { nom: "Pelvarin", siret: "732 829 320 00074" }, null],
    ["the SIRET emptied", { nom: "Pelvarin", siret: "" }, null],
  ])("the firm's copy is saved or refused: %s", (_cas, copie, attendu) => {
    expect(refusCopie(copie, { nom: "Pelvarin", siret: "12345678900011" })).toBe(attendu);
  });

  test("a module turned off and on again goes to the end of the list", () => {
    expect(basculerModule(["a", "b", "c"], "a")).toEqual(["b", "c"]);
    expect(basculerModule(basculerModule(["a", "b", "c"], "a"), "a")).toEqual(["b", "c", "a"]);
  });

  test("the logo's path, and its content checked against its extension", () => {
    expect(cheminLogo("e1", 1700000000000, "png", false)).toBe("e1/logo-1700000000000.png");
    expect(cheminLogo("e1", 1700000000000, "svg", true)).toBe("e1/logo-1700000000000-sombre.svg");
    expect(extensionDe("/home/a/Mon.Logo.PNG")).toBe("png");
    expect(extensionDe("/home/a/.png")).toBe("");
    const png = octets([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0]);
    const cas: [string, Uint8Array, string, boolean][] = [
      ["a PNG", png, "png", true],
      ["a JPEG", octets([0xff, 0xd8, 0xff, 0xe0]), "jpg", true],
      ["a WebP", octets("RIFF", [1, 2, 3, 4], "WEBPVP8 "), "webp", true],
      ["an SVG", octets('<?xml version="1.0"?>\n<!-- logo -->\n<svg xmlns="http://www.w3.org/2000/svg"/>'), "svg", true],
      ["an SVG with a byte-order mark", octets([0xef, 0xbb, 0xbf], "<svg viewBox='0 0 1 1'></svg>"), "svg", true],
      ["a text named .png", octets("bonjour"), "png", false],
      ["a PNG named .jpg", png, "jpg", false],
      ["an HTML page named .svg", octets("<html><svg></svg></html>"), "svg", false],
      ["a PDF named .webp", octets("%PDF-1.7"), "webp", false],
      ["an empty file", octets(), "png", false],
      ["a GIF", octets("GIF89a"), "gif", false],
    ];
    for (const [description, contenu, extension, attendu] of cas) expect(estImage(contenu, extension), description).toBe(attendu);
  });

  test("the typed confirmation is turned to capitals and must be the word itself", () => {
    expect(confirmationTapee("supprimer")).toBe("SUPPRIMER");
    const cas: [string, boolean][] = [
      ["SUPPRIMER", true],
      [" SUPPRIMER ", true],
      ["SUPPRIME", false],
      ["", false],
      ["SUPPRIMER!", false],
    ];
    for (const [texte, attendu] of cas) expect(confirmationJuste(texte), texte).toBe(attendu);
  });

  test("what deleting the account does to each firm, and who is the only admin", () => {
    const a = (entreprise_id: string, user_id: string, role = "membre") => ({ entreprise_id, user_id, role });
    const sorts = sortsDesFirmes(
      [
        a("seule", "moi", "admin"),
        a("partagee", "moi"),
        a("partagee", "x", "admin"),
        a("deux-admins", "moi", "admin"),
        a("deux-admins", "y", "admin"),
        a("bloquee", "moi", "admin"),
        a("bloquee", "z"),
        a("pas-moi", "x", "admin"),
      ],
      "moi",
    );
    expect(Object.fromEntries(sorts)).toEqual({ seule: "seul", partagee: "quitte", "deux-admins": "quitte", bloquee: "bloquee" });
    const cas: [{ user_id: string; role: string }[], boolean][] = [
      [[{ user_id: "moi", role: "admin" }], true],
      [
        [
          { user_id: "moi", role: "admin" },
          { user_id: "x", role: "membre" },
        ],
        true,
      ],
      [
        [
          { user_id: "moi", role: "admin" },
          { user_id: "x", role: "admin" },
        ],
        false,
      ],
      [
        [
          { user_id: "moi", role: "membre" },
          { user_id: "x", role: "admin" },
        ],
        false,
      ],
    ];
    for (const [membres, attendu] of cas) expect(seulAdmin(membres, "moi")).toBe(attendu);
  });
});
