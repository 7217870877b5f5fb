import { describe, expect, it } from "vitest";
import { accordContact } from "./CarteFidelite";
import { nomArchiveClient, nomPersonne } from "./exportClient";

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

describe("accord pour les messages", () => {
  it.each([
    [false, true, "non"],
    [true, false, "oui"],
    [null, true, "oui"],
    [null, false, "sans"],
    [undefined, undefined, "sans"],
  ])("accepte %s, newsletter %s : %s", (accepte, newsletter, accord) => {
    expect(accordContact({ accepte_messages: accepte, infos_boutique: newsletter === undefined ? null : { newsletter } })).toBe(accord);
  });
});
