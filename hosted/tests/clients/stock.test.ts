// Through the real client, as the products page calls the service: a product's stock follows its
// movements, movements are never changed, variants and notes stay within their firm and their module.
import { describe, expect, it } from "vitest";
import { serviceAvecGraine, ATELIER, PELVARIN } from "../service-graine.ts";

const a = serviceAvecGraine();

async function nouveauProduit(champs: Record<string, unknown> = {}): Promise<string> {
  const { data, error } = await a.nora
    .from("produits")
    .insert({ entreprise_id: PELVARIN, nom: "Bougie", ...champs })
    .select("id")
    .single();
  expect(error).toBeNull();
  return data!.id as string;
}

const stock = async (id: string) => (await a.nora.from("produits").select("stock").eq("id", id).single()).data?.stock as number | null;

describe("stock des produits", () => {
  it.each([
    { cas: "aucun mouvement : stock non suivi", quantites: [], attendu: null },
    { cas: "un premier mouvement rend le stock suivi", quantites: [5], attendu: 5 },
    { cas: "entrées et sorties s'additionnent", quantites: [10, -3, 2.5, -4], attendu: 5.5 },
    { cas: "le stock peut passer sous zéro", quantites: [2, -5], attendu: -3 },
    { cas: "un inventaire est un écart comme un autre", quantites: [12, -12, 7], attendu: 7 },
  ])("$cas", async ({ quantites, attendu }) => {
    const id = await nouveauProduit({ stock: 99 });
    for (const quantite of quantites) {
      const { error } = await a.nora.from("mouvements_stock").insert({ entreprise_id: PELVARIN, produit_id: id, quantite, motif: "Essai" });
      expect(error).toBeNull();
    }
    expect(await stock(id)).toBe(attendu);
  });

  it("le serveur date et signe le mouvement, et une clé déjà vue n'ajoute rien", async () => {
    const id = await nouveauProduit();
    const mouvement = { entreprise_id: PELVARIN, produit_id: id, quantite: 4, motif: "Réception fournisseur", cle: "bon:1:0" };
    expect(
      (await a.nora.from("mouvements_stock").upsert(mouvement, { onConflict: "entreprise_id,cle", ignoreDuplicates: true })).error,
    ).toBeNull();
    expect(
      (await a.nora.from("mouvements_stock").upsert(mouvement, { onConflict: "entreprise_id,cle", ignoreDuplicates: true })).error,
    ).toBeNull();
    expect(await stock(id)).toBe(4);
    const { data } = await a.nora.from("mouvements_stock").select("cree_par, date").eq("produit_id", id);
    expect(data).toHaveLength(1);
    expect(data![0].cree_par).toBe(a.ids.nora);
    expect(Math.abs(Date.parse(data![0].date as string) - Date.now())).toBeLessThan(60_000);
    expect((await a.nora.from("mouvements_stock").insert({ ...mouvement, cle: null, date: "2000-01-01T00:00:00Z" })).error).not.toBeNull();
  });

  it("ni le stock ni un mouvement ne se modifient directement", async () => {
    const id = await nouveauProduit();
    await a.nora.from("mouvements_stock").insert({ entreprise_id: PELVARIN, produit_id: id, quantite: 3 });
    expect((await a.nora.from("produits").update({ stock: 50 }).eq("id", id)).error).not.toBeNull();
    expect((await a.nora.from("mouvements_stock").update({ quantite: 50 }).eq("produit_id", id)).error).not.toBeNull();
    expect((await a.nora.from("mouvements_stock").delete().eq("produit_id", id)).error).not.toBeNull();
    expect(await stock(id)).toBe(3);
    expect((await a.nora.from("produits").delete().eq("id", id)).error).toBeNull();
  });

  it.each([
    ["sans le module produits", "lucas", PELVARIN],
    ["pour une autre entreprise", "ines", PELVARIN],
    ["sur le produit d'une autre entreprise", "ines", ATELIER],
  ] as const)("un mouvement est refusé %s", async (_cas, qui, firme) => {
    const id = await nouveauProduit();
    const { error } = await a[qui].from("mouvements_stock").insert({ entreprise_id: firme, produit_id: id, quantite: 1 });
    expect(error).not.toBeNull();
    expect(await stock(id)).toBeNull();
  });
});

describe("variantes et notes", () => {
  it("une variante garde son propre stock et suit son produit", async () => {
    const id = await nouveauProduit({ stock: null });
    const { data, error } = await a.nora
      .from("produit_variantes")
      .insert({ entreprise_id: PELVARIN, produit_id: id, nom: "Variante 1", sku: "BG-1", ordre: 1, stock: 8 })
      .select("stock, prix")
      .single();
    expect(error).toBeNull();
    expect(data).toEqual({ stock: 8, prix: null });
    expect(await stock(id)).toBeNull();
    expect((await a.ines.from("produit_variantes").insert({ entreprise_id: ATELIER, produit_id: id, nom: "X" })).error).not.toBeNull();
    await a.nora.from("produits").delete().eq("id", id);
    expect((await a.nora.from("produit_variantes").select("id").eq("produit_id", id)).data).toEqual([]);
  });

  it("une note de fiche client porte son auteur et ne se modifie pas", async () => {
    const { data: contact } = await a.nora.from("contacts").insert({ entreprise_id: PELVARIN, nom: "Léa Roux" }).select("id").single();
    const { data: note, error } = await a.nora
      .from("contact_notes")
      .insert({ entreprise_id: PELVARIN, contact_id: contact!.id, texte: "Préfère être appelée le matin." })
      .select("id, auteur")
      .single();
    expect(error).toBeNull();
    expect(note!.auteur).toBe(a.ids.nora);
    expect((await a.nora.from("contact_notes").update({ texte: "x" }).eq("id", note!.id)).error).not.toBeNull();
    expect((await a.lucas.from("contact_notes").select("id").eq("contact_id", contact!.id)).data).toEqual([]);
    expect((await a.nora.from("contact_notes").delete().eq("id", note!.id)).error).toBeNull();
  });
});
