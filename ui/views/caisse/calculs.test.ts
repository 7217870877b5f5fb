import { describe, expect, it } from "vitest";
import {
  ajouterLigne,
  articlesCaisse,
  correspond,
  detailAutre,
  libelleMode,
  montantsRapides,
  numeroTicket,
  prixCaisse,
  pucesCategories,
  retirerUn,
  totauxPanier,
  type LignePanier,
  type Remise,
} from "./calculs";
import type { Produit } from "../../donnees/lignes";

const ligne = (prix: number, qte: number, tva: number, produit_id: string | null = null): LignePanier => ({
  cle: `${prix}-${qte}-${tva}`,
  produit_id,
  variante_id: null,
  nom: "x",
  prix,
  tva,
  qte,
  image: null,
});
const remise = (type: Remise["type"], valeur: string): Remise => ({ type, valeur });

describe("totauxPanier", () => {
  it.each([
    [
      "lines at 20 % and 5.5 % with 10 % off",
      [ligne(12.5, 2, 20), ligne(8.4, 1, 5.5)],
      remise("pourcent", "10"),
      true,
      {
        sous: 33.4,
        rem: 3.34,
        total: 30.06,
        tva: 4.14,
        parTaux: [
          { taux: 5.5, ttc: 7.56, tva: 0.39, ht: 7.17 },
          { taux: 20, ttc: 22.5, tva: 3.75, ht: 18.75 },
        ],
      },
    ],
    [
      "a euro discount above the subtotal",
      [ligne(12.3, 1, 20)],
      remise("euros", "50"),
      true,
      { sous: 12.3, rem: 12.3, total: 0, tva: 0, parTaux: [{ taux: 20, ttc: 0, tva: 0, ht: 0 }] },
    ],
    [
      "a percentage above 100 counts as 100",
      [ligne(12.3, 1, 20)],
      remise("pourcent", "150"),
      true,
      { sous: 12.3, rem: 12.3, total: 0, tva: 0, parTaux: [{ taux: 20, ttc: 0, tva: 0, ht: 0 }] },
    ],
    [
      "a discount that reads as nothing",
      [ligne(12.3, 1, 20)],
      remise("euros", "abc"),
      true,
      { sous: 12.3, rem: 0, total: 12.3, tva: 2.05, parTaux: [{ taux: 20, ttc: 12.3, tva: 2.05, ht: 10.25 }] },
    ],
    [
      "a firm without VAT",
      [ligne(10, 1.5, 20), ligne(4, 1, 5.5)],
      remise("euros", "1,5"),
      false,
      { sous: 19, rem: 1.5, total: 17.5, tva: 0, parTaux: [{ taux: 0, ttc: 17.5, tva: 0, ht: 17.5 }] },
    ],
    ["an empty cart", [], remise("pourcent", "10"), true, { sous: 0, rem: 0, total: 0, tva: 0, parTaux: [] }],
    [
      "1,5 × 12,95 € is 19,43 €, not the binary product's 19,42 €",
      [ligne(12.95, 1.5, 20)],
      remise("pourcent", ""),
      true,
      { sous: 19.43, rem: 0, total: 19.43, tva: 3.24, parTaux: [{ taux: 20, ttc: 19.43, tva: 3.24, ht: 16.19 }] },
    ],
    [
      "15 % of 19,43 € is 2,91 € to the cent",
      [ligne(12.95, 1.5, 20)],
      remise("pourcent", "15"),
      true,
      { sous: 19.43, rem: 2.91, total: 16.52, tva: 2.75, parTaux: [{ taux: 20, ttc: 16.52, tva: 2.75, ht: 13.77 }] },
    ],
    [
      "the rates' shares make the total: the highest rate gets what is left",
      [ligne(1.5, 1, 5.5), ligne(1.5, 1, 20)],
      remise("euros", "0,01"),
      true,
      {
        sous: 3,
        rem: 0.01,
        total: 2.99,
        tva: 0.33,
        parTaux: [
          { taux: 5.5, ttc: 1.5, tva: 0.08, ht: 1.42 },
          { taux: 20, ttc: 1.49, tva: 0.25, ht: 1.24 },
        ],
      },
    ],
  ])("%s", (_, lignes, r, avecTva, attendu) => {
    expect(totauxPanier(lignes, r, avecTva)).toEqual(attendu);
  });
});

describe("quick cash amounts", () => {
  it.each([
    [12.3, [12.3, 13, 15, 20, 50]],
    [20, [20, 50, 100]],
    [0.5, [0.5, 1, 5, 10, 20]],
    [99.99, [99.99, 100]],
    [150, [150, 160, 200]],
    [20.02, [20.02, 21, 25, 30, 40]],
    [40.01, [40.01, 41, 45, 50, 60]],
    [0.01, [0.01, 1, 5, 10, 20]],
  ])("for %s", (total, attendu) => {
    expect(montantsRapides(total)).toEqual(attendu);
  });
});

describe("cart lines", () => {
  it("merges the same product at the same price and appends it at another price or as a free amount", () => {
    const baume = { produit_id: "p1", variante_id: null, nom: "Baume", prix: 15, tva: 20, image: null };
    let lignes = ajouterLigne(ajouterLigne([], baume), baume);
    expect(lignes.map((l) => l.qte)).toEqual([2]);
    lignes = [{ ...lignes[0], prix: 12 }];
    lignes = ajouterLigne(lignes, baume);
    expect(lignes.map((l) => [l.prix, l.qte])).toEqual([
      [12, 2],
      [15, 1],
    ]);
    const libre = { ...baume, produit_id: null, nom: "Montant libre" };
    expect(ajouterLigne(ajouterLigne([], libre), libre)).toHaveLength(2);
  });

  it("removes a line of 0,5 with one less", () => {
    const l = { ...ligne(3, 0.5, 20), cle: "a" };
    expect(retirerUn([l], "a")).toEqual([]);
    expect(retirerUn([{ ...l, qte: 2.5 }], "a")[0].qte).toBe(1.5);
  });
});

describe("register texts", () => {
  it.each([
    [12, "000012"],
    [null, "000000"],
    [123456, "123456"],
  ])("ticket number %s", (n, attendu) => expect(numeroTicket(n)).toBe(attendu));

  it.each([
    ["especes", "", "Espèces"],
    ["stripe", "", "Lien Stripe"],
    ["autre", "Chèque · BNP", "Chèque · BNP"],
    ["autre", "", "Autre"],
    ["crypto", "", "crypto"],
  ])("mode %s %s", (mode, detail, attendu) => expect(libelleMode(mode, detail)).toBe(attendu));

  it.each([
    ["Chèque", " BNP 123 ", "Chèque · BNP 123"],
    ["Chèque", "", "Chèque"],
    ["Autre", "", "Autre"],
    ["Autre", " Troc ", "Troc"],
    ["Bon cadeau", "x".repeat(100), `Bon cadeau · ${"x".repeat(67)}`],
  ])("other means %s %s", (choix, texte, attendu) => expect(detailAutre(choix, texte)).toBe(attendu));

  it("prices with VAT to the cent", () => {
    expect(prixCaisse({ prix_ht: 12.5, tva: 20 }, true)).toBe(15);
    expect(prixCaisse({ prix_ht: 1.0125, tva: 20 }, true)).toBe(1.22);
    expect(prixCaisse({ prix_ht: "4,20", tva: "5,5" }, true)).toBe(4.43);
    expect(prixCaisse({ prix_ht: "29.17", tva: "20" }, true)).toBe(35);
    expect(prixCaisse({ prix_ht: 12.5, tva: 20 }, false)).toBe(12.5);
  });
});

describe("catalogue", () => {
  const p = (nom: string, type: Produit["type"], categorie: string | null, reste: Partial<Produit> = {}): Produit =>
    ({ id: nom, nom, type, categorie, ...reste }) as Produit;
  const produits = [
    p("Savon", "produit", "Soins"),
    p("Épilation", "prestation", null),
    p("Baume", "produit", "Soins"),
    p("Coffret", "produit", "Cadeaux"),
    p("Bougie", "produit", "Maison"),
    p("Vieux", "produit", "Soins", { actif: false }),
  ];

  it("puts services first, then names in French order, without inactive articles", () => {
    expect(articlesCaisse(produits).map((a) => a.nom)).toEqual(["Épilation", "Baume", "Bougie", "Coffret", "Savon"]);
  });

  it("makes chips of services and the most frequent categories, ties in order of appearance", () => {
    expect(pucesCategories(articlesCaisse(produits))).toEqual(["Tout", "Prestations", "Soins", "Maison", "Cadeaux"]);
    expect(pucesCategories([p("A", "produit", null)])).toEqual([]);
  });

  it("finds an article by its variants' barcodes, without accents", () => {
    const v = [{ id: "v", produit_id: "Savon", nom: "Rose", sku: "SV-R", code_barres: "3760001", prix: null, stock: null, ordre: 1 }];
    expect(correspond(produits[0], v, "3760001")).toBe(true);
    expect(correspond(produits[1], [], "EPIL")).toBe(true);
    expect(correspond(produits[0], v, "lavande")).toBe(false);
  });
});
