import { beforeEach, describe, expect, it, vi } from "vitest";

const appels: string[] = [];
const echecs = new Set<string>();
vi.mock("../../donnees", () => ({
  inserer: async (table: string, ligne: Record<string, unknown>) => {
    appels.push(`ajout ${table} ${String(ligne.nom)} stock=${String(ligne.stock)}`);
    if (echecs.has("ajout")) throw new Error("ajout refusé");
    return { id: "nouveau" };
  },
  modifier: async (table: string, id: string) => void appels.push(`maj ${table} ${id}`),
}));
vi.mock("./stock", () => ({
  ajouterMouvement: async (_e: string, id: string, quantite: number, motif: string) => {
    appels.push(`mouvement ${id} ${quantite} ${motif}`);
    if (echecs.has("mouvement")) throw new Error("mouvement refusé");
  },
}));

const { enregistrerProduit } = await import("./fiche");

beforeEach(() => {
  appels.length = 0;
  echecs.clear();
});

describe("enregistrer la fiche", () => {
  it.each<[string, Parameters<typeof enregistrerProduit>[0], { id: string } | null, string[]]>([
    ["un article existant : sa fiche seulement, jamais de stock", { nom: "Bougie", stock_depart: "5" }, { id: "p1" }, ["maj produits p1"]],
    [
      "nouveau, stock de départ 0 : suivi à 0",
      { nom: "Bougie", stock_depart: "0" },
      null,
      ["ajout produits Bougie stock=null", "mouvement nouveau 0 Stock de départ"],
    ],
    ["nouveau, stock de départ vide : non suivi", { nom: "Bougie", stock_depart: " " }, null, ["ajout produits Bougie stock=null"]],
    [
      "une prestation n'a pas de stock de départ",
      { type: "prestation", nom: "Séance", stock_depart: "3" },
      null,
      ["ajout produits Séance stock=null"],
    ],
  ])("%s", async (_cas, saisie, existant, attendu) => {
    expect(await enregistrerProduit(saisie, existant, "E", true)).toBeNull();
    expect(appels).toEqual(attendu);
  });

  it("un stock de départ refusé laisse l'article créé et rend le message au lieu de le lancer", async () => {
    echecs.add("mouvement");
    expect(await enregistrerProduit({ nom: "Bougie", stock_depart: "4" }, null, "E", true)).toBe("mouvement refusé");
    expect(appels).toEqual(["ajout produits Bougie stock=null", "mouvement nouveau 4 Stock de départ"]);
  });

  it("un ajout refusé est lancé, sans mouvement", async () => {
    echecs.add("ajout");
    await expect(enregistrerProduit({ nom: "Bougie", stock_depart: "4" }, null, "E", true)).rejects.toThrow("ajout refusé");
    expect(appels).toEqual(["ajout produits Bougie stock=null"]);
  });
});
