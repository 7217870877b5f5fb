import { describe, expect, test } from "vitest";
import { deciderTouche, voileAffiche, type EtatRaccourcis, type Touche } from "./raccourcis";

const touche = (key: string, suite: Partial<Touche> = {}): Touche => ({
  key,
  metaKey: false,
  ctrlKey: false,
  altKey: false,
  repeat: false,
  defaultPrevented: false,
  dansChamp: false,
  ...suite,
});
const libre: EtatRaccourcis = { g: null, aideOuverte: false, voileOuvert: false };
const apresG = (ms: number): EtatRaccourcis => ({ ...libre, g: 10_000 - ms });
const sansCompta = (page: string) => page !== "compta";

describe("single-key shortcuts", () => {
  test.each<[string, Touche, EtatRaccourcis, object]>([
    ["G starts a sequence", touche("g"), libre, { effet: "g", quand: 10_000 }],
    ["G then T goes to tasks", touche("t"), apresG(400), { effet: "aller", page: "taches" }],
    ["G then C, typed in capitals, goes to the customers", touche("C"), apresG(400), { effet: "aller", page: "contacts" }],
    ["G then F without the right stays", touche("f"), apresG(400), { effet: "bloque" }],
    ["G then F after two seconds does nothing", touche("f"), apresG(2000), { effet: "rien" }],
    ["F alone does nothing", touche("f"), libre, { effet: "rien" }],
    ["G then an unknown key ends the sequence", touche("x"), apresG(100), { effet: "fin-sequence" }],
    ["N opens the create menu", touche("n"), libre, { effet: "creer" }],
    ["N in a text field is typed", touche("n", { dansChamp: true }), libre, { effet: "rien" }],
    ["G in a text field is typed", touche("g", { dansChamp: true }), libre, { effet: "rien" }],
    ["? in a text field is typed", touche("?", { dansChamp: true }), libre, { effet: "rien" }],
    ["a held key is ignored", touche("n", { repeat: true }), libre, { effet: "rien" }],
    ["Ctrl+N belongs to others", touche("n", { ctrlKey: true }), libre, { effet: "rien" }],
    ["a key already handled is ignored", touche("n", { defaultPrevented: true }), libre, { effet: "rien" }],
    ["? opens the list", touche("?"), libre, { effet: "aide", ouvrir: true }],
    ["? closes the open list", touche("?"), { ...libre, aideOuverte: true }, { effet: "aide", ouvrir: false }],
    ["? does not open over a window", touche("?"), { ...libre, voileOuvert: true }, { effet: "rien" }],
    ["N does nothing over a window", touche("n"), { ...libre, voileOuvert: true }, { effet: "rien" }],
  ])("%s", (_cas, t, etat, attendu) => {
    expect(deciderTouche(t, etat, 10_000, sansCompta)).toMatchObject(attendu);
  });
});

describe("overlays", () => {
  test.each([
    ["a modal window or drawer", '<aside role="dialog" aria-modal="true"></aside>', true],
    ["an open menu", '<div role="menu"><button role="menuitem">Facture</button></div>', true],
    ["the range panel of a period picker", '<div role="dialog" aria-label="Dates"><input type="date"></div>', true],
    [
      "a page with its tabs and lists only",
      '<nav aria-label="Onglets"><button role="tab">Liste</button></nav><ul role="list"></ul>',
      false,
    ],
  ])("%s", (_cas, html, attendu) => {
    const racine = document.createElement("div");
    racine.innerHTML = html;
    expect(voileAffiche(racine)).toBe(attendu);
  });
});
