import { describe, expect, it } from "vitest";
import { fichiersDuClient, litteralFiltre, nomArchiveClient, nomPersonne } from "./exportClient";

describe("export des données d'un client", () => {
  it.each([
    ["Léa Roux", "Donnees-Léa-Roux.zip"],
    ["  Jean   O'Brien / SARL  ", "Donnees-Jean-OBrien-SARL.zip"],
    ["Zoë_Martin-2", "Donnees-Zoë_Martin-2.zip"],
    ["", "Donnees-client.zip"],
  ])("%j donne %j", (nom, fichier) => {
    expect(nomArchiveClient({ nom })).toBe(fichier);
  });

  it.each([
    [{ nom: "Léa", societe: "Roux SARL", email: "l@ex.fr" }, "Léa"],
    [{ nom: "", societe: "Roux SARL", email: "l@ex.fr" }, "Roux SARL"],
    [{ nom: "", societe: null, email: "l@ex.fr" }, "l@ex.fr"],
    [{ nom: "", societe: null, email: null }, "ce client"],
  ])("le nom montré de %j est %j", (contact, nom) => {
    expect(nomPersonne(contact)).toBe(nom);
  });
});

describe("ce que l'export d'un client emporte", () => {
  it.each([
    ["lea@ex.fr", '"lea@ex.fr"'],
    ['a,b"c)d\\e@ex.fr', '"a,b\\"c)d\\\\e@ex.fr"'],
  ])("l'adresse %s reste un seul littéral : %s", (email, litteral) => {
    expect(litteralFiltre(email)).toBe(litteral);
  });

  it("les fichiers des documents et signatures, dans l'entreprise, chacun une fois", () => {
    expect(
      fichiersDuClient(
        "e1",
        [{ chemin: "e1/a.pdf" }, { chemin: "e1/a.pdf" }, { chemin: "e2/b.pdf" }, { chemin: null }],
        [{ fichier: "e1/s.pdf", document: "e1/a.pdf" }, { fichier: "../e1/x" }],
      ),
    ).toEqual(["e1/a.pdf", "e1/s.pdf"]);
  });
});
