// Through the real client, as the products page calls the service: a product's photo lives in its own
// folder of the firm's bucket, read by whoever reads the catalogue and written by whoever keeps it;
// variants are edited and deleted in place; an archived product stays in the catalogue.
import { describe, expect, it } from "vitest";
import { serviceAvecGraine, ATELIER, PELVARIN } from "../service-graine.ts";

const a = serviceAvecGraine();

async function nouveauProduit(entreprise = PELVARIN, qui: "nora" | "ines" = "nora"): Promise<string> {
  const { data, error } = await a[qui].from("produits").insert({ entreprise_id: entreprise, nom: "Bougie" }).select("id").single();
  expect(error).toBeNull();
  return data!.id as string;
}

const image = () => new Blob([new Uint8Array([0x89, 0x50, 0x4e, 0x47])], { type: "image/png" });
const objetExiste = async (chemin: string) =>
  (await a.service.sql("select 1 from storage.objects where bucket_id = 'ostrel' and name = $1", [chemin])).length === 1;

describe("photo d'un produit", () => {
  it("le chemin de la photo reste dans le dossier du produit", async () => {
    const id = await nouveauProduit();
    const autre = await nouveauProduit();
    const cas: [string, boolean][] = [
      [`${PELVARIN}/produits/${id}/a.png`, true],
      [`${PELVARIN}/produits/${autre}/a.png`, false],
      [`${ATELIER}/produits/${id}/a.png`, false],
      [`${PELVARIN}/produits/${id}/../${autre}/a.png`, false],
      [`${PELVARIN}/documents/a.png`, false],
    ];
    for (const [photo, accepte] of cas) {
      const { error } = await a.nora.from("produits").update({ photo }).eq("id", id);
      expect({ photo, accepte: error === null }).toEqual({ photo, accepte });
    }
    expect((await a.nora.from("produits").update({ photo: null }).eq("id", id)).error).toBeNull();
  });

  it("déposée, lue par lien signé puis retirée par qui tient le catalogue", async () => {
    const id = await nouveauProduit();
    const chemin = `${PELVARIN}/produits/${id}/photo.png`;
    const seau = a.nora.storage.from("ostrel");
    expect((await seau.upload(chemin, image(), { upsert: true, contentType: "image/png" })).error).toBeNull();
    expect((await a.nora.from("produits").update({ photo: chemin }).eq("id", id)).error).toBeNull();
    const { data: lien } = await a.camille.storage.from("ostrel").createSignedUrl(chemin, 3600);
    const reponse = await fetch(lien!.signedUrl);
    expect(reponse.status).toBe(200);
    expect(new Uint8Array(await reponse.arrayBuffer())).toEqual(new Uint8Array([0x89, 0x50, 0x4e, 0x47]));
    expect((await seau.remove([chemin])).error).toBeNull();
    expect(await objetExiste(chemin)).toBe(false);
  });

  it.each([
    { cas: "un fichier qui n'est pas une image", qui: "nora", fichier: "notice.pdf", entreprise: PELVARIN },
    { cas: "un membre sans le module produits", qui: "lucas", fichier: "photo.jpg", entreprise: PELVARIN },
    { cas: "une autre entreprise", qui: "ines", fichier: "photo.jpg", entreprise: PELVARIN },
  ] as const)("le dépôt est refusé pour $cas", async ({ qui, fichier, entreprise }) => {
    const id = await nouveauProduit();
    const chemin = `${entreprise}/produits/${id}/${fichier}`;
    expect((await a[qui].storage.from("ostrel").upload(chemin, image())).error).not.toBeNull();
    expect(await objetExiste(chemin)).toBe(false);
  });

  it("sans droit sur le catalogue, une photo ne se lit ni ne se retire ; le reste du dossier de l'entreprise ne change pas", async () => {
    const id = await nouveauProduit();
    const chemin = `${PELVARIN}/produits/${id}/photo.webp`;
    expect((await a.nora.storage.from("ostrel").upload(chemin, image())).error).toBeNull();
    for (const qui of ["lucas", "ines"] as const) {
      const seau = a[qui].storage.from("ostrel");
      expect((await seau.download(chemin)).error).not.toBeNull();
      expect((await seau.createSignedUrl(chemin, 60)).data).toBeNull();
      await seau.remove([chemin]);
      expect(await objetExiste(chemin)).toBe(true);
    }
    const planning = `${PELVARIN}/planning/lucas.txt`;
    expect((await a.lucas.storage.from("ostrel").upload(planning, new Blob(["x"], { type: "text/plain" }))).error).toBeNull();
  });
});

describe("stock de départ", () => {
  it("un mouvement de 0 rend suivi un stock qui ne l'était pas, et seulement lui", async () => {
    const id = await nouveauProduit();
    const mouvement = { entreprise_id: PELVARIN, produit_id: id, quantite: 0, motif: "Stock de départ" };
    expect((await a.nora.from("mouvements_stock").insert(mouvement)).error).toBeNull();
    const lu = async () => (await a.nora.from("produits").select("stock").eq("id", id).single()).data?.stock;
    expect(await lu()).toBe(0);
    const refus = await a.nora.from("mouvements_stock").insert({ ...mouvement, motif: "Rien" });
    expect(refus.error?.message).toBe("Un mouvement de 0 ne change pas le stock.");
    expect((await a.nora.from("mouvements_stock").select("motif").eq("produit_id", id)).data).toEqual([{ motif: "Stock de départ" }]);
  });
});

describe("variantes et archivage", () => {
  it("une variante se modifie champ par champ et se supprime ; un autre membre sans droit n'y touche pas", async () => {
    const id = await nouveauProduit();
    const { data: v } = await a.nora
      .from("produit_variantes")
      .insert({ entreprise_id: PELVARIN, produit_id: id, nom: "Variante 1", sku: "BG-1", ordre: 1 })
      .select("id")
      .single();
    expect((await a.nora.from("produit_variantes").update({ code_barres: "3760001234567", prix: 12.5 }).eq("id", v!.id)).error).toBeNull();
    const { data: lue } = await a.nora.from("produit_variantes").select("nom, sku, code_barres, prix, stock").eq("id", v!.id).single();
    expect(lue).toEqual({ nom: "Variante 1", sku: "BG-1", code_barres: "3760001234567", prix: 12.5, stock: null });
    const refus = await a.lucas.from("produit_variantes").delete({ count: "exact" }).eq("id", v!.id);
    expect(refus.count ?? 0).toBe(0);
    const fait = await a.nora.from("produit_variantes").delete({ count: "exact" }).eq("id", v!.id);
    expect(fait.count).toBe(1);
  });

  it("un produit archivé reste lisible avec son stock", async () => {
    const id = await nouveauProduit();
    await a.nora.from("mouvements_stock").insert({ entreprise_id: PELVARIN, produit_id: id, quantite: 2, motif: "Stock de départ" });
    expect((await a.nora.from("produits").update({ actif: false }).eq("id", id)).error).toBeNull();
    const { data } = await a.camille.from("produits").select("actif, stock").eq("id", id).single();
    expect(data).toEqual({ actif: false, stock: 2 });
  });
});
