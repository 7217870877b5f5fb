import { describe, expect, it } from "vitest";
import type { Contact } from "../../donnees/lignes";
import { clientsTrouves } from "./ChoixClientExport";

const c = (id: string, champs: Partial<Contact>): Contact => ({ id, nom: "", created_at: "", ...champs });
const CONTACTS = [
  c("1", { nom: "Zoé Martin", email: "zoe@ex.fr", telephone: "06 01 02 03 04" }),
  c("2", { nom: "", societe: "Éditions Lune", email: "contact@lune.fr" }),
  c("3", { nom: "Léon Dupont" }),
];

describe("choix du client à exporter", () => {
  it.each([
    ["", ["1", "2", "3"]],
    ["zoe", ["1"]],
    ["ÉDITIONS", ["2"]],
    ["06 01", ["1"]],
    ["lune.fr", ["2"]],
    ["personne", []],
  ])("%j trouve %j", (recherche, ids) => expect(clientsTrouves(CONTACTS, recherche).map((x) => x.id)).toEqual(ids));

  it("au plus 60 résultats", () => {
    expect(
      clientsTrouves(
        Array.from({ length: 100 }, (_, i) => c(String(i), { nom: `Client ${i}` })),
        "client",
      ),
    ).toHaveLength(60);
  });
});
