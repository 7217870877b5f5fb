import { describe, expect, test } from "vitest";
import { totauxBon } from "../../ventes/bonCommande";
import {
  aCommander,
  badgeBon,
  bonEnRetard,
  debutMoisParis,
  groupesACommander,
  ligneDuProduit,
  quantiteACommander,
  quantitesRecues,
  recuDepuis,
  resteARecevoir,
} from "./bons";
import {
  erreurConditions,
  normaliserConditions,
  resumeConditions,
  FORMULAIRE_VIDE,
  adresseValide,
  formulaireConditions,
} from "./conditions";
import { lignesTableMarges, resumeMarges } from "./marges";
import type { BonCommande, Contact, Produit } from "../../donnees/lignes";

const produit = (champs: Partial<Produit>): Produit => ({ id: "p", type: "produit", nom: "Baume", actif: true, ...champs }) as Produit;
const bon = (champs: Partial<BonCommande>): BonCommande => ({
  id: "b",
  numero: "BC-2026-001",
  statut: "envoye",
  fournisseur_id: null,
  fournisseur_nom: "",
  fournisseur_email: "",
  date: "2026-12-01",
  attendu_le: null,
  lignes: [],
  frais_port: 0,
  note: "",
  total_ht: 0,
  total_tva: 0,
  total_ttc: 0,
  envoye_le: null,
  recu_le: null,
  ecart: null,
  receptions: null,
  depense_id: null,
  ...champs,
});
const l = (champs: object) => ({ produit_id: null, designation: "x", reference: "", quantite: 1, recu: 0, prix_ht: 0, tva: 20, ...champs });

describe("totaux d'un bon", () => {
  test.each([
    ["marchandises 100 à 20 % et port 10", [l({ quantite: 1, prix_ht: 100 })], 10, { marchandises: 100, ht: 110, tva: 22, ttc: 132 }],
    ["rien que du port : TVA à 20 %", [], 10, { marchandises: 0, ht: 10, tva: 2, ttc: 12 }],
    [
      "port au taux moyen des marchandises",
      [l({ prix_ht: 100, tva: 20 }), l({ prix_ht: 100, tva: 5.5 })],
      "10,00",
      { marchandises: 200, ht: 210, tva: 26.78, ttc: 236.78 },
    ],
    [
      "quantités et prix saisis en français",
      [l({ quantite: "2,5", prix_ht: "4,20" })],
      "",
      { marchandises: 10.5, ht: 10.5, tva: 2.1, ttc: 12.6 },
    ],
  ])("%s", (_, lignes, port, attendu) => {
    expect(totauxBon(lignes, port)).toEqual(attendu);
  });
});

describe("réassort", () => {
  test.each([
    [5, 2, 8],
    [5, 5, 5],
    [0, 0, 1],
    [4, -3, 11],
    [2.5, 1, 4],
  ])("seuil %s, stock %s : %s à commander", (seuil, stock, attendu) => {
    expect(quantiteACommander({ seuil_alerte: seuil, stock })).toBe(attendu);
  });

  test.each([
    ["stock sous le seuil", {}, true],
    ["stock au seuil", { stock: 5 }, true],
    ["stock au-dessus", { stock: 6 }, false],
    ["stock pas suivi", { stock: null }, false],
    ["sans seuil", { seuil_alerte: null }, false],
    ["archivé", { actif: false }, false],
    ["prestation", { type: "prestation" as const }, false],
  ])("%s", (_, champs, attendu) => {
    expect(aCommander(produit({ stock: 2, seuil_alerte: 5, ...champs }))).toBe(attendu);
  });

  const fournisseurs = [
    { id: "f1", nom: "Huiles", societe: "Huiles du Sud" },
    { id: "f2", nom: "Pots" },
  ] as Contact[];
  const baume = produit({ id: "baume", nom: "Baume", stock: 2, seuil_alerte: 5 });
  const savon = produit({ id: "savon", nom: "Savon", stock: 0, seuil_alerte: 1, fournisseur_id: "f2" });
  const cire = produit({ id: "cire", nom: "Cire", stock: 1, seuil_alerte: 1, fournisseur_id: "inconnu" });

  test("un produit déjà en commande n'est pas reproposé tant que sa ligne n'est pas complète", () => {
    const enCours = bon({ fournisseur_id: "f1", lignes: [l({ produit_id: "baume", quantite: 8, recu: 3 })] });
    expect(groupesACommander([baume], [enCours], fournisseurs)).toEqual([]);
    const complet = { ...enCours, lignes: [l({ produit_id: "baume", quantite: 8, recu: 8 })] };
    expect(groupesACommander([baume], [complet], fournisseurs).flatMap((g) => g.produits.map((p) => p.quantite))).toEqual([8]);
    expect(groupesACommander([baume], [{ ...enCours, statut: "recu" }], fournisseurs)).toHaveLength(1);
  });

  test("groupes par fournisseur : le sien, sinon le dernier commandé, sinon aucun (en dernier)", () => {
    const ancien = bon({ statut: "recu", fournisseur_id: "f2", date: "2026-01-01", lignes: [l({ produit_id: "baume", recu: 1 })] });
    const recent = bon({ statut: "recu", fournisseur_id: "f1", date: "2026-06-01", lignes: [l({ produit_id: "baume", recu: 1 })] });
    const groupes = groupesACommander([savon, cire, baume], [recent, ancien], fournisseurs);
    expect(groupes.map((g) => [g.fournisseur?.id ?? null, g.produits.map((p) => p.produit.id)])).toEqual([
      ["f1", ["baume"]],
      ["f2", ["savon"]],
      [null, ["cire"]],
    ]);
  });

  test("une ligne faite d'un produit prend sa référence fournisseur et son prix d'achat", () => {
    expect(
      ligneDuProduit(produit({ id: "p", nom: "Baume", reference: "BL", ref_fournisseur: "HS-9", cout_ht: "4.2", tva: 5.5 }), 3),
    ).toEqual({ produit_id: "p", designation: "Baume", reference: "HS-9", quantite: 3, recu: 0, prix_ht: 4.2, tva: 5.5 });
    expect(ligneDuProduit(produit({ id: "p", nom: "Baume", reference: "BL" }), 1)).toMatchObject({ reference: "BL", prix_ht: 0, tva: 20 });
  });
});

describe("statut d'un bon", () => {
  test.each([
    ["partiel attendu hier", { statut: "partiel" as const, attendu_le: "2026-12-15" }, true, "En retard"],
    ["reçu attendu hier", { statut: "recu" as const, attendu_le: "2026-12-15" }, false, "Reçu"],
    ["envoyé attendu aujourd'hui", { statut: "envoye" as const, attendu_le: "2026-12-16" }, false, "Envoyé"],
    ["brouillon attendu hier", { statut: "brouillon" as const, attendu_le: "2026-12-15" }, false, "Brouillon"],
    ["annulé", { statut: "annule" as const }, false, "Annulé"],
  ])("%s", (_, champs, retard, badge) => {
    expect(bonEnRetard(bon(champs), "2026-12-16")).toBe(retard);
    expect(badgeBon(bon(champs), "2026-12-16").texte).toBe(badge);
  });

  test("une ligne reçue au-delà de sa quantité ne compte que sa quantité", () => {
    expect(quantitesRecues([l({ quantite: 5, recu: 3 }), l({ quantite: 2, recu: 4 })])).toEqual({ recu: 5, commande: 7 });
  });
});

describe("conditions fournisseur", () => {
  test.each([
    [
      "franco et port",
      { franco: 150, frais_port: 9.9, delai_jours: null, minimum: null, paiement: "" },
      "port offert dès 150,00 € HT · sinon 9,90 € de port",
    ],
    ["port 0 sans franco", { frais_port: 0, franco: null }, ""],
    [
      "tout",
      { delai_jours: 4, franco: 0, frais_port: 5, minimum: 80, paiement: "30 jours fin de mois" },
      "livre en 4 j · port offert dès 0,00 € HT · sinon 5,00 € de port · minimum 80,00 € HT · 30 jours fin de mois",
    ],
  ])("%s", (_, conditions, attendu) => {
    expect(resumeConditions(conditions).replace(/\u202f|\u00a0/g, " ")).toBe(attendu);
  });

  test.each([
    ["4,6", 5],
    ["", null],
    ["  ", null],
    ["12", 12],
  ])("délai saisi %j", (saisi, attendu) => {
    expect(normaliserConditions({ ...FORMULAIRE_VIDE, delai_jours: saisi }).delai_jours).toBe(attendu);
  });

  test("montants saisis en français, et relus avec une virgule", () => {
    const c = normaliserConditions({ ...FORMULAIRE_VIDE, franco: "1 500,5", frais_port: "9,9", email_commande: " a@b.fr " });
    expect(c).toMatchObject({ franco: 1500.5, frais_port: 9.9, minimum: null, email_commande: "a@b.fr" });
    expect(formulaireConditions(c)).toMatchObject({ franco: "1500,50", frais_port: "9,90", minimum: "" });
  });

  test.each([
    ["franco", "Franco illisible : « 12,5.3 ». Écris par exemple 12,50."],
    ["frais_port", "Port illisible : « 12,5.3 ». Écris par exemple 12,50."],
    ["minimum", "Minimum illisible : « 12,5.3 ». Écris par exemple 12,50."],
  ] as const)("un %s illisible est refusé en français, jamais lu 0", (champ, message) => {
    const f = { ...FORMULAIRE_VIDE, [champ]: "12,5.3" };
    expect(erreurConditions(f)).toBe(message);
    expect(() => normaliserConditions(f)).toThrow(message);
    expect(erreurConditions({ ...FORMULAIRE_VIDE, franco: "150" })).toBe("");
  });

  test.each([
    ["commandes@huiles.test", true],
    ["", false],
    ["sans-arobase.fr", false],
    ["a@b", false],
    ["a @b.fr", false],
  ])("adresse %j", (a, ok) => {
    expect(adresseValide(a)).toBe(ok);
  });
});

describe("reçu et à recevoir", () => {
  const lignes = [l({ quantite: 30, recu: 28, prix_ht: 2.8 }), l({ quantite: 2, recu: 3, prix_ht: 1.15 })];
  const recus = (le: string, q: number) => ({ le, par: null, lignes: [{ i: 0, q }], clore: false, note: "" });

  test("après 28 articles reçus sur 30, il reste à recevoir les 2 qui manquent", () => {
    expect(resteARecevoir(bon({ statut: "partiel", lignes, total_ht: 86.3 }))).toBe(5.6);
    expect(resteARecevoir(bon({ lignes: [l({ quantite: 3, prix_ht: 4.2 })], frais_port: 5, total_ht: 17.6 }))).toBe(17.6);
  });

  test("reçu ce mois-ci : chaque réception du mois à son prix, le port avec la réception qui clôt le bon", () => {
    const debut = new Date("2026-11-30T23:00:00Z");
    const bons = [
      bon({ id: "a", statut: "partiel", lignes, receptions: [recus("2026-11-30T22:59:00Z", 10), recus("2026-11-30T23:30:00Z", 18)] }),
      bon({
        id: "b",
        statut: "recu",
        lignes: [l({ quantite: 3, recu: 3, prix_ht: 4.2 })],
        frais_port: 5,
        recu_le: "2026-12-02T09:00:00Z",
        receptions: [recus("2026-12-02T09:00:00Z", 3)],
      }),
      bon({
        id: "c",
        statut: "recu",
        lignes: [l({ quantite: 1, recu: 1, prix_ht: 100 })],
        recu_le: "2026-11-20T09:00:00Z",
        receptions: [recus("2026-11-20T09:00:00Z", 1)],
      }),
    ];
    expect(recuDepuis(bons, debut)).toEqual({ montant: 68, commandes: 2 });
  });

  test.each([
    ["le 1er à 0 h 30 à Paris (23 h 30 la veille en UTC)", "2026-11-30T23:30:00Z", "2026-11-30T23:00:00.000Z"],
    ["le 1er juillet, heure d'été", "2026-07-01T08:00:00Z", "2026-06-30T22:00:00.000Z"],
    ["le 31 à 23 h 59 à Paris", "2026-12-31T22:59:00Z", "2026-11-30T23:00:00.000Z"],
  ])("le mois commence à minuit à Paris : %s", (_, maintenant, debut) => {
    expect(debutMoisParis(new Date(maintenant)).toISOString()).toBe(debut);
  });
});

describe("marges", () => {
  test("deux lignes de 100 € avec un coût de 60 et un coût inconnu", () => {
    expect(
      resumeMarges([
        { produit_id: "a", quantite: 1, ca_ht: 100, cout: 60 },
        { produit_id: "b", quantite: 1, ca_ht: 100, cout: null },
      ]),
    ).toEqual({ ca: 200, marge: 40, taux: 0.4, sansCout: 1 });
    expect(resumeMarges([])).toEqual({ ca: 0, marge: 0, taux: null, sansCout: 0 });
  });

  test("lignes du tableau : actifs, plus les archivés vendus sur la période", () => {
    const produits = [
      produit({ id: "a", prix_ht: 10, cout_ht: 4.2 }),
      produit({ id: "b", prix_ht: 9.99, cout_ht: 10 }),
      produit({ id: "c", actif: false }),
      produit({ id: "d", actif: false, prix_ht: 0, cout_ht: 3 }),
      produit({ id: "e", type: "prestation" }),
    ];
    const lignes = lignesTableMarges(produits, [
      { produit_id: "a", quantite: 2, ca_ht: 20, cout: 8.4 },
      { produit_id: "d", quantite: 1, ca_ht: 0, cout: null },
    ]);
    expect(lignes.map((x) => [x.id, x.m, x.pc === null ? null : Math.round(x.pc) + 0, x.vendus, x.margeVendue])).toEqual([
      ["a", 5.8, 58, 2, 11.6],
      ["b", -0.01, 0, 0, 0],
      ["d", -3, null, 1, null],
    ]);
  });
});
