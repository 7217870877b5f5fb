import { afterEach, describe, expect, test } from "vitest";
import { IDS_MODULES, droitsDuMembre, fixerDroits, modulesEntreprise, modulesParDefaut, pageVisible } from "./modules";

afterEach(() => fixerDroits(null));

const sansRdvNiProduits = IDS_MODULES.filter((id) => id !== "rdv" && id !== "produits");

describe("modules of a firm", () => {
  test.each([
    ["no list", { slug: "atelier", modules: null }, sansRdvNiProduits],
    ["empty list", { slug: "atelier", modules: [] }, sansRdvNiProduits],
    ["the client firm", { slug: "pelvarin", modules: null }, IDS_MODULES],
    ["the maker's firm", { slug: "brenmoor" }, sansRdvNiProduits],
    ["stored order kept, unknown ids dropped", { slug: "atelier", modules: ["compta", "ancien", "chat"] }, ["compta", "chat"]],
  ])("%s", (_, firme, attendu) => {
    expect(modulesEntreprise(firme)).toEqual(attendu);
  });

  test("defaults keep the catalogue order", () => {
    expect(modulesParDefaut({ slug: "pelvarin" })).toHaveLength(21);
    expect(modulesParDefaut({ slug: "x" })).toEqual(sansRdvNiProduits);
  });
});

const atelier = { slug: "atelier", modules: null };
const pelvarin = { slug: "pelvarin", modules: null };
const sansCompta = { slug: "atelier", modules: ["planning", "taches"] };

describe("pageVisible", () => {
  test.each([
    // firm, rights, page, visible
    [atelier, null, "compta", true],
    [atelier, null, "rdv", false],
    [atelier, null, "rappels", false],
    [pelvarin, null, "rappels", true],
    [pelvarin, null, "produits", true],
    [atelier, null, "creer", false],
    [atelier, null, "skills", false],
    [atelier, null, "posts", true],
    [pelvarin, null, "creer", true],
    [{ slug: "brenmoor" }, null, "skills", true],
    [pelvarin, ["taches"], "skills", false],
    [pelvarin, ["posts"], "skills", true],
    [atelier, [], "compta", false],
    [atelier, [], "accueil", true],
    [atelier, [], "equipe", true],
    [atelier, [], "reglages", true],
    [atelier, [], "sauvegarde", true],
    [atelier, [], "page-inconnue", true],
    [sansCompta, ["compta"], "compta", false],
    [sansCompta, ["compta"], "planning", false],
    [sansCompta, null, "planning", true],
    [atelier, ["chat", "taches"], "chat", true],
    [atelier, ["chat", "taches"], "mails", false],
  ] as const)("%o with rights %o: %s → %s", (firme, droits, page, visible) => {
    fixerDroits(droits === null ? null : [...droits]);
    expect(pageVisible(firme, page)).toBe(visible);
  });
});

describe("rights of the signed-in member", () => {
  const membres = [
    { user_id: "a", role: "admin", droits: ["chat"] },
    { user_id: "m", role: "membre", droits: ["taches"] },
    { user_id: "t", role: "membre", droits: null },
  ];
  test.each([
    ["an admin has every right whatever his list", "a", null],
    ["a member has his list", "m", ["taches"]],
    ["a member without a list has every right", "t", null],
    ["a missing row gives every right", "x", null],
  ])("%s", (_, userId, attendu) => {
    expect(droitsDuMembre(membres, userId)).toEqual(attendu);
  });
});
