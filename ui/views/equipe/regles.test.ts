import { describe, expect, test } from "vitest";
import type { Membre } from "../../kit";
import {
  accesEffectif,
  adresseValable,
  codeActif,
  droitsAValider,
  droitsDuModele,
  lignesPersonnes,
  modeleActif,
  modulesAccordables,
  prenom,
  texteAcces,
  triAcces,
} from "./regles";

const TOUS = [
  "planning",
  "rdv",
  "taches",
  "mails",
  "chat",
  "pages",
  "documents",
  "contacts",
  "produits",
  "compta",
  "posts",
  "stats",
  "connexions",
];
const SANS_RDV = TOUS.filter((id) => id !== "rdv");
const BOUTIQUE = ["planning", "rdv", "taches", "chat", "contacts", "produits"];

describe("grantable modules and templates", () => {
  test("a firm without the appointments module neither offers it nor lets a template pick it", () => {
    const accordables = modulesAccordables([...SANS_RDV, "caisse"]);
    expect(accordables).toEqual(SANS_RDV);
    expect(droitsDuModele(BOUTIQUE, accordables)).toEqual(["planning", "taches", "chat", "contacts", "produits"]);
  });

  test.each([
    ["an admin", { role: "admin", droits: ["chat"] }, null],
    ["every module", { role: "membre", droits: null }, null],
    ["a list", { role: "membre", droits: ["stats", "chat", "caisse"] }, ["chat", "stats"]],
    ["only modules outside the groups", { role: "membre", droits: ["caisse", "frais"] }, []],
  ] as const)("the access of %s", (_cas, membre, attendu) => {
    const acces = accesEffectif({ role: membre.role, droits: membre.droits === null ? null : [...membre.droits] }, TOUS);
    expect(acces).toEqual(attendu);
  });

  test("read-only stats then Chat ticked: no template is active and [chat, stats] is saved in grantable order", () => {
    const selection = ["stats", "chat"];
    const modeles: (string[] | null)[] = [null, BOUTIQUE, ["planning", "taches", "chat", "posts", "stats", "pages"], ["stats"]];
    expect(modeles.map((m) => modeleActif(m, false, selection, TOUS))).toEqual([false, false, false, false]);
    expect(modeleActif(["stats"], false, ["stats"], TOUS)).toBe(true);
    expect(modeleActif(null, true, TOUS, TOUS)).toBe(true);
    expect(droitsAValider("membre", false, selection, TOUS)).toEqual(["chat", "stats"]);
  });

  test.each([
    ["an admin with a selection", "admin", false, ["chat"], null],
    ["everything seen", "membre", true, ["chat"], null],
    ["nothing ticked", "membre", false, [], []],
  ])("saving %s", (_cas, role, toutVoir, selection, attendu) => {
    expect(droitsAValider(role, toutVoir, selection, TOUS)).toEqual(attendu);
  });
});

describe("codes", () => {
  const maintenant = Date.parse("2026-12-16T12:00:00Z");
  test.each([
    ["active, no limit", { actif: true, expire_le: null, utilisations: 0, utilisations_max: null }, true],
    ["3 uses of 3", { actif: true, expire_le: null, utilisations: 3, utilisations_max: 3 }, false],
    ["2 uses of 3", { actif: true, expire_le: null, utilisations: 2, utilisations_max: 3 }, true],
    ["expired", { actif: true, expire_le: "2026-12-16T11:59:59Z", utilisations: 0, utilisations_max: null }, false],
    ["expiring later", { actif: true, expire_le: "2026-12-17T00:00:00Z", utilisations: 0, utilisations_max: 1 }, true],
    ["deactivated", { actif: false, expire_le: null, utilisations: 0, utilisations_max: null }, false],
  ])("a code %s is listed: %s", (_cas, code, attendu) => {
    expect(codeActif(code, maintenant)).toBe(attendu);
  });
});

describe("the people table", () => {
  test.each([
    [undefined, "—", -1],
    [null, "Tout", Number.MAX_SAFE_INTEGER],
    [[], "Aucun module", 0],
    [["chat", "stats"], "Chat, Stats", 2],
    [["planning", "taches", "chat"], "Planning, Tâches, Chat", 3],
    [["planning", "taches", "chat", "stats"], "4 modules", 4],
  ])("access %j reads %s", (acces, texte, tri) => {
    expect(texteAcces(acces)).toBe(texte);
    expect(triAcces(acces)).toBe(tri);
  });

  test("invitations come as waiting rows with no access, members with their effective access", () => {
    const membres: Membre[] = [
      { user_id: "a", role: "admin", droits: ["chat"], profils: { nom: "Camille", email: "c@x.fr", couleur: "#000000" } },
      { user_id: "b", role: "membre", droits: ["caisse"], profils: { nom: "", email: "b@x.fr", couleur: "#000000" } },
    ];
    const lignes = lignesPersonnes(
      membres,
      [{ id: "i", entreprise_id: "e", email: "zoe@x.fr", role: "membre", created_at: "2026-12-01T00:00:00Z" }],
      TOUS,
    );
    expect(lignes.map((l) => [l.nom, l.role, l.acces])).toEqual([
      ["zoe@x.fr", "attente", undefined],
      ["Camille", "admin", null],
      ["b@x.fr", "membre", []],
    ]);
  });

  test.each([
    ["zoe@exemple.fr", true],
    [" zoe@exemple.fr ", true],
    ["zoe@exemple", false],
    ["@exemple.fr", false],
    ["zoe exemple.fr", false],
  ])("the address %j can be invited: %s", (adresse, attendu) => {
    expect(adresseValable(adresse)).toBe(attendu);
  });

  test.each([
    ["Camille Rivière", "Camille"],
    ["  Lucas  ", "Lucas"],
    ["", ""],
  ])("the first name of %j is %j", (nom, attendu) => {
    expect(prenom(nom)).toBe(attendu);
  });
});
