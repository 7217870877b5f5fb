import { describe, expect, it } from "vitest";
import type { LigneImport } from "../partages/importCsv/correspondance";
import { importerProduits, type EcrituresProduits } from "./importProduits";
import { ecartMouvement } from "./MouvementStock";
import { estEpuise, stockBas } from "./stock";
import type { Article } from "../../donnees/lignes";

const article = (champs: Partial<Article>): Article => ({ id: "p", type: "produit", nom: "Bougie", ...champs });

describe("état du stock", () => {
  it.each([
    ["stock 3, seuil 3", article({ stock: 3, seuil_alerte: 3 }), true, false],
    ["stock 4, seuil 3", article({ stock: 4, seuil_alerte: 3 }), false, false],
    ["stock lu comme texte", article({ stock: "2", seuil_alerte: "10" }), true, false],
    ["sans seuil", article({ stock: 0, seuil_alerte: null }), false, true],
    ["stock non suivi", article({ stock: null, seuil_alerte: 5 }), false, false],
    ["indisponible en ligne", article({ stock: null, disponible: false }), false, true],
    ["archivé à zéro", article({ stock: 0, seuil_alerte: 2, actif: false }), true, true],
    ["prestation", article({ type: "prestation", stock: 0, seuil_alerte: 1 }), false, false],
  ])("%s", (_cas, a, bas, epuise) => {
    expect(stockBas(a)).toBe(bas);
    expect(estEpuise(a)).toBe(epuise);
  });
});

function ecrituresNotees() {
  const appels: string[] = [];
  const ecritures: EcrituresProduits = {
    modifier: async (id, patch) => {
      appels.push(`maj ${id} ${JSON.stringify(patch)}`);
      return true;
    },
    inserer: async (ligne) => {
      appels.push(`ajout ${JSON.stringify(ligne)}`);
      return "nouveau";
    },
    mouvement: async (id, quantite, motif) => void appels.push(`mouvement ${id} ${quantite} ${motif}`),
  };
  return { appels, ecritures };
}

describe("import des produits", () => {
  const existants = [article({ id: "sh", reference: "SH-250", stock: 4 })];

  it.each<{ cas: string; ligne: LigneImport; attendu: string[] }>([
    {
      cas: "nouvel article au prix TTC, stock de départ",
      ligne: { nom: " Savon ", reference: "SV-1", prix_ttc: "12,00", tva: "20", stock: "7" },
      attendu: [
        "ajout " +
          '{"nom":"Savon","reference":"SV-1","categorie":"","prix_ht":10,"tva":20,"entreprise_id":"E",' +
          '"type":"produit","unite":"pièce","actif":true,"stock":null,"note":""}',
        "mouvement nouveau 7 Stock de départ (import CSV)",
      ],
    },
    {
      cas: "nouvel article à stock 0 : non suivi, TVA de la firme",
      ligne: { nom: "Huile", prix_ht: "5,5", stock: "0", cout_ht: "2", seuil: "1" },
      attendu: [
        "ajout " +
          '{"nom":"Huile","reference":"","categorie":"","prix_ht":5.5,"tva":20,"cout_ht":2,' +
          '"seuil_alerte":1,"entreprise_id":"E","type":"produit","unite":"pièce","actif":true,' +
          '"stock":null,"note":""}',
      ],
    },
    {
      cas: "référence connue dans une autre casse : mise à jour et inventaire",
      ligne: { nom: "Shampoing", reference: "sh-250", prix_ttc: "12,45", tva: "20", stock: "12" },
      attendu: [
        'maj sh {"nom":"Shampoing","reference":"sh-250","categorie":"","prix_ht":10.38,"tva":20}',
        "mouvement sh 8 Inventaire (import CSV)",
      ],
    },
    {
      cas: "référence connue, même stock : pas de mouvement",
      ligne: { nom: "Shampoing", reference: "SH-250", stock: "4" },
      attendu: ['maj sh {"nom":"Shampoing","reference":"SH-250","categorie":"","prix_ht":0,"tva":20}'],
    },
  ])("$cas", async ({ ligne, attendu }) => {
    const { appels, ecritures } = ecrituresNotees();
    await importerProduits([ligne], true, "E", true, existants, ecritures);
    expect(appels).toEqual(attendu);
  });

  it("sans mise à jour, un article connu est compté ignoré", async () => {
    const { appels, ecritures } = ecrituresNotees();
    const r = await importerProduits([{ nom: "Shampoing", reference: "SH-250" }, { nom: "Neuf" }], false, "E", false, existants, ecritures);
    expect(r).toEqual({ ajoutes: 1, maj: 0, ignores: 1 });
    expect(appels).toHaveLength(1);
    expect(appels[0]).toContain('"tva":0');
  });
});

describe("mouvement saisi", () => {
  it.each([
    ["entree", "5", 3, 5],
    ["sortie", "2,5", 3, -2.5],
    ["inventaire", "10", 3, 7],
    ["inventaire", "3", 3, 0],
  ] as const)("%s de %s sur un stock de %d donne %d", (mode, saisie, actuel, ecart) => {
    expect(ecartMouvement(mode, saisie, actuel)).toBe(ecart);
  });
});
