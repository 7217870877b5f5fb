import { describe, expect, it } from "vitest";
import { ligneSurveillance, statutArticle } from "./catalogue";
import { erreursMontants, ficheProduit, saisieDepuis } from "./fiche";
import { texteStock } from "./FicheProduit";
import { etatStock } from "./GrillePhotos";
import { auteurMouvement, stocksApres } from "./historique";
import { importerProduits, type EcrituresProduits } from "./importProduits";
import { margeHT, margePourcent } from "../partages/produits";
import { adressePhoto, cheminPhoto } from "./photos";
import { nouvelleVariante, patchVariante } from "./variantes";
import type { Produit } from "../../donnees/lignes";

const article = (champs: Partial<Produit>): Produit => ({
  id: champs.nom ?? "p",
  type: "produit",
  nom: "Bougie",
  prix_ht: 10,
  tva: 20,
  ...champs,
});

describe("statut d'un article", () => {
  it.each<[string, Partial<Produit>, string]>([
    ["archivé passe avant épuisé", { actif: false, stock: 0 }, "Archivé"],
    ["stock 0 sans seuil", { stock: 0, seuil_alerte: null }, "Épuisé"],
    ["épuisé en ligne sans suivi", { stock: null, disponible: false }, "Épuisé"],
    ["stock 3 seuil 3", { stock: 3, seuil_alerte: 3 }, "Stock bas"],
    ["prestation", { type: "prestation", stock: null }, "Prestation"],
    ["non suivi", { stock: null }, "En vente"],
    ["au-dessus du seuil", { stock: 4, seuil_alerte: 3 }, "En vente"],
  ])("%s", (_cas, champs, texte) => {
    expect(statutArticle(article(champs)).texte).toBe(texte);
  });
});

describe("stock à surveiller", () => {
  it.each<[Partial<Produit>, string]>([
    [{ stock: 0, reference: "BG-1" }, "Épuisé · BG-1"],
    [{ stock: 2, seuil_alerte: 3 }, "Plus que 2 · alerte sous 3"],
    [{ stock: "2", seuil_alerte: "3", reference: "" }, "Plus que 2 · alerte sous 3"],
  ])("%o se lit « %s »", (champs, texte) => {
    expect(ligneSurveillance(article(champs))).toBe(texte);
  });
});

describe("fiche enregistrée", () => {
  it.each<[string, Parameters<typeof ficheProduit>[0], boolean, Record<string, unknown>]>([
    [
      "produit neuf, TVA jamais saisie : celle de l'entreprise",
      { nom: "  Bougie  ", prix_ht: "12,5", seuil_alerte: "", cout_ht: "4,20" },
      true,
      {
        type: "produit",
        nom: "Bougie",
        reference: "",
        categorie: "",
        prix_ht: 12.5,
        tva: 20,
        cout_ht: 4.2,
        seuil_alerte: null,
        unite: "pièce",
        duree_min: null,
        actif: true,
        note: "",
      },
    ],
    ["sans TVA applicable, prix jamais saisi", { nom: "Bougie" }, false, { prix_ht: 0, tva: 0, cout_ht: null }],
    [
      "prestation avec durée",
      { type: "prestation", nom: "Toilettage", tva: "5,5", duree_min: "45", seuil_alerte: "2" },
      true,
      { type: "prestation", tva: 5.5, unite: "prestation", duree_min: 45, seuil_alerte: 2 },
    ],
    [
      "produit : la durée ne compte pas ; archivé",
      { type: "produit", nom: "Savon", duree_min: "30", actif: false, unite: "kg", tva: "0" },
      true,
      { duree_min: null, actif: false, unite: "kg", tva: 0 },
    ],
  ])("%s", (_cas, saisie, tvaApplicable, attendu) => {
    expect(ficheProduit(saisie, tvaApplicable)).toMatchObject(attendu);
    expect(ficheProduit(saisie, tvaApplicable)).not.toHaveProperty("stock");
  });

  it("une fiche relue et réenregistrée garde ses valeurs", () => {
    const p = article({
      reference: "BG-1",
      categorie: "Déco",
      prix_ht: 10,
      tva: 5.5,
      cout_ht: 3,
      seuil_alerte: 2,
      unite: "pièce",
      actif: false,
      note: "n",
    });
    expect(ficheProduit(saisieDepuis(p), true)).toMatchObject({
      reference: "BG-1",
      categorie: "Déco",
      prix_ht: 10,
      tva: 5.5,
      cout_ht: 3,
      seuil_alerte: 2,
      actif: false,
      note: "n",
    });
  });

  it.each([
    [3, "pièce", "3 pièces"],
    [1, "pièce", "1 pièce"],
    [-2, "pièce", "-2 pièces"],
    [2, "kg", "2 kg"],
    [0, null, "0"],
  ] as const)("stock %d %s se lit « %s »", (n, unite, texte) => {
    expect(texteStock(n, unite).replace("−", "-")).toBe(texte);
  });

  it.each([
    ["prix_ht", "Prix de vente illisible : « 12,5.3 ». Écris par exemple 12,50."],
    ["cout_ht", "Prix d'achat illisible : « 12,5.3 ». Écris par exemple 12,50."],
  ] as const)("un %s illisible n'est jamais enregistré à 0 : il est refusé en français", (champ, message) => {
    const saisie = { nom: "Bougie", prix_ht: "12,50", [champ]: "12,5.3" };
    expect(() => ficheProduit(saisie, true)).toThrow(message);
    expect(erreursMontants(saisie)[champ]).toBe(message);
  });
});

describe("historique du stock", () => {
  it("le stock après chaque mouvement se déduit du stock actuel", () => {
    expect(stocksApres(10, [{ quantite: 5 }, { quantite: -2 }])).toEqual([10, 5]);
    expect(stocksApres(0, [{ quantite: "-3" }, { quantite: 3 }])).toEqual([0, 3]);
  });

  it.each([
    [{ cree_par: "u1", cle: null }, "Camille"],
    [{ cree_par: null, cle: "facture:f1:0" }, "Automatique"],
    [{ cree_par: "parti", cle: "bon:1" }, "Automatique"],
    [{ cree_par: null, cle: null }, "—"],
  ])("%o est signé %s", (m, nom) => {
    expect(auteurMouvement(m, (id) => (id === "u1" ? "Camille" : ""))).toBe(nom);
  });
});

describe("variantes", () => {
  it.each<[string, Parameters<typeof patchVariante>[0], Record<string, unknown>]>([
    ["un nom vidé garde l'ancien", { nom: "   " }, {}],
    ["nom et référence rognés", { nom: " Rouge ", sku: " BG-R " }, { nom: "Rouge", sku: "BG-R" }],
    ["code-barres sans espaces", { code_barres: " 376 0001 234567 " }, { code_barres: "3760001234567" }],
    ["prix et stock : vide = non renseigné", { prix: "", stock: " " }, { prix: null, stock: null }],
    ["prix et stock lus à la française", { prix: "12,50", stock: "1 200" }, { prix: 12.5, stock: 1200 }],
  ])("%s", (_cas, editions, patch) => {
    expect(patchVariante(editions)).toEqual(patch);
  });

  it("un prix de variante illisible est refusé en français, jamais enregistré à 0", () => {
    expect(() => patchVariante({ prix: "12,5.3" })).toThrow("Prix de la variante illisible : « 12,5.3 ». Écris par exemple 12,50.");
  });

  it.each([
    [0, "BG", { nom: "Variante 1", sku: "BG-1", ordre: 1 }],
    [2, "", { nom: "Variante 3", sku: "", ordre: 3 }],
    [0, null, { sku: "", code_barres: "", prix: null, stock: null }],
  ] as const)("après %d variantes, référence %s", (n, reference, attendu) => {
    expect(nouvelleVariante(n, reference)).toMatchObject(attendu);
  });
});

describe("carte photo", () => {
  it.each<[Partial<Produit>, string | null, boolean?]>([
    [{ actif: false, stock: 0 }, "Archivé"],
    [{ type: "prestation", duree_min: 45 }, "45 min"],
    [{ type: "prestation", duree_min: null }, "Prestation"],
    [{ stock: 0 }, "Épuisé", true],
    [{ stock: 1, seuil_alerte: 2 }, "1 restant", true],
    [{ stock: 2, seuil_alerte: 2 }, "2 restants", true],
    [{ stock: 12, seuil_alerte: 2 }, "12 en stock"],
    [{ stock: null, disponible: false }, "Épuisé"],
    [{ stock: null }, null],
  ])("%o", (champs, texte, alerte) => {
    const etat = etatStock(article(champs));
    expect(etat?.texte ?? null).toBe(texte);
    expect(Boolean(etat?.alerte)).toBe(Boolean(alerte));
  });

  it.each([
    ["https://cdn.shopify.com/s/files/1/a.jpg?v=2", 96, "https://cdn.shopify.com/s/files/1/a.jpg?v=2&width=96"],
    ["https://boutique.fr/cdn/shop/files/a.jpg?width=1000", 800, "https://boutique.fr/cdn/shop/files/a.jpg?width=800"],
    ["https://images.exemple.fr/a.jpg", 400, "https://images.exemple.fr/a.jpg"],
    ["pas une adresse", 96, "pas une adresse"],
  ])("%s à %d px", (adresse, largeur, attendu) => {
    expect(adressePhoto(adresse, largeur)).toBe(attendu);
  });

  it("une photo est rangée dans le dossier de son produit", () => {
    expect(cheminPhoto("e1", "p1", "image/webp", "u")).toBe("e1/produits/p1/u.webp");
  });
});

describe("marge", () => {
  it.each([
    [10, 4.2, 5.8, 58],
    [9.99, 10, -0.01, -0.1001],
    [10, "", null, null],
    [10, null, null, null],
    [0, 3, -3, null],
  ] as const)("prix %s, achat %s", (prix_ht, cout_ht, m, pc) => {
    expect(margeHT({ prix_ht, cout_ht })).toBe(m);
    const p = margePourcent({ prix_ht, cout_ht });
    if (pc === null) expect(p).toBeNull();
    else expect(p).toBeCloseTo(pc, 3);
  });
});

describe("import des produits : les deux prix", () => {
  it("une ligne avec un prix TTC et un prix HT prend le TTC", async () => {
    const ajouts: Record<string, unknown>[] = [];
    const ecritures: EcrituresProduits = {
      modifier: async () => true,
      inserer: async (ligne) => {
        ajouts.push(ligne);
        return "n";
      },
      mouvement: async () => {},
    };
    await importerProduits([{ nom: "Savon", prix_ttc: "12,45", prix_ht: "99", tva: "20" }], true, "E", true, [], ecritures);
    expect(ajouts[0]).toMatchObject({ prix_ht: 10.38, tva: 20 });
  });

  it("un article supprimé entre-temps n'est compté ni mis à jour ni recréé, et son stock ne bouge pas", async () => {
    const ajouts: Record<string, unknown>[] = [];
    const mouvements: string[] = [];
    const ecritures: EcrituresProduits = {
      modifier: async (id) => id === "gardé",
      inserer: async (ligne) => {
        ajouts.push(ligne);
        return "n";
      },
      mouvement: async (id) => {
        mouvements.push(id);
      },
    };
    const connus = [article({ id: "gardé", reference: "A-1", stock: 1 }), article({ id: "parti", reference: "B-2", stock: 1 })];
    const lignes = [
      { nom: "Bougie", reference: "A-1", prix_ht: "10", stock: "5" },
      { nom: "Savon", reference: "B-2", prix_ht: "4", stock: "5" },
    ];
    expect(await importerProduits(lignes, true, "E", true, connus, ecritures)).toEqual({ ajoutes: 0, maj: 1, ignores: 1 });
    expect(ajouts).toEqual([]);
    expect(mouvements).toEqual(["gardé"]);
  });
});

describe("saisie d'un article", () => {
  it("une fiche rouverte montre ses nombres à la française, et les relit tels quels", () => {
    const p = article({ prix_ht: 6.5, cout_ht: 4.2, tva: 5.5, seuil_alerte: 2.5, type: "prestation", duree_min: 45 });
    expect(saisieDepuis(p)).toMatchObject({ prix_ht: "6,50", cout_ht: "4,20", tva: "5,5", seuil_alerte: "2,5", duree_min: "45" });
    expect(saisieDepuis(article({ cout_ht: null, seuil_alerte: null }))).toMatchObject({ cout_ht: undefined, seuil_alerte: undefined });
    expect(ficheProduit(saisieDepuis(p), true)).toMatchObject({ prix_ht: 6.5, cout_ht: 4.2, tva: 5.5, seuil_alerte: 2.5, duree_min: 45 });
  });
});
