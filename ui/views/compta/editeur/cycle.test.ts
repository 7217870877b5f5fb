import { describe, expect, test } from "vitest";
import { totauxDoc, type DocumentVente, type LigneDoc } from "../../../ventes/documents";
import type { Contact, Produit } from "../../../donnees/lignes";
import {
  ajouterProduit,
  champsClient,
  erreurLignes,
  lignesAcompte,
  lignesPropres,
  pourcentage,
  valeursAcompte,
  valeursAvoir,
  valeursDuplicata,
  valeursFacturation,
} from "./cycle";

const JOUR = "2026-03-14";

function doc(champs: Partial<DocumentVente>): DocumentVente {
  return {
    id: "d1",
    type: "devis",
    numero: "D2026-004",
    statut: "accepte",
    date_emission: "2026-02-01",
    echeance: "2026-03-03",
    lignes: [],
    remise: 0,
    contact_id: "c1",
    client_nom: "Atelier Lune",
    client_adresse: "3 place Bellecour",
    client_email: "lune@exemple.test",
    client_siren: "987654324",
    client_tva: "",
    categorie_operation: "services",
    livraison_adresse: "",
    objet: "Coffrets",
    note: "Merci",
    nature: "",
    liee_a: null,
    ...champs,
  };
}

// The quote of the worked example: 1000 at 20 %, 500 at 10 %, 150 off.
const DEVIS = doc({
  lignes: [
    { designation: "Cuisine", quantite: 1, prix_ht: 1000, tva: 20 },
    { designation: "Pose", quantite: 2, prix_ht: 250, tva: 10 },
  ],
  remise: 150,
  total_ttc: 1575,
});

describe("acompte et solde d'un devis", () => {
  test("l'exemple chiffré : acompte de 30 % puis facture du solde", () => {
    expect(totauxDoc(DEVIS, true)).toEqual({ ht: 1350, tva: 225, ttc: 1575 });
    const lignes = lignesAcompte(DEVIS, 30, true);
    expect(lignes).toEqual([
      { designation: "Acompte de 30 % sur le devis D2026-004 (TVA 20 %)", quantite: 1, prix_ht: 270, tva: 20 },
      { designation: "Acompte de 30 % sur le devis D2026-004 (TVA 10 %)", quantite: 1, prix_ht: 135, tva: 10 },
    ]);
    const acompte = { ...doc(valeursAcompte(DEVIS, 30, true, JOUR)), id: "a1", numero: "F2026-010" };
    expect(totauxDoc(acompte, true)).toEqual({ ht: 405, tva: 67.5, ttc: 472.5 });

    const solde = doc(valeursFacturation(DEVIS, [acompte], JOUR));
    expect(solde.nature).toBe("solde");
    expect(solde.lignes.slice(2)).toEqual([
      { designation: "Acompte déjà facturé (F2026-010)", quantite: 1, prix_ht: -270, tva: 20 },
      { designation: "Acompte déjà facturé (F2026-010)", quantite: 1, prix_ht: -135, tva: 10 },
    ]);
    expect(totauxDoc(solde, true)).toEqual({ ht: 945, tva: 157.5, ttc: 1102.5 });
  });

  // quote lines, typed percentage, expected lines (designation, price, rate)
  test.each([
    [
      "un seul taux : pas de suffixe",
      [{ designation: "A", quantite: 3, prix_ht: 100, tva: 20 }],
      "30",
      [["Acompte de 30 % sur le devis D2026-004", 90, 20]],
    ],
    [
      "150 % est tenu à 100 %",
      [{ designation: "A", quantite: 1, prix_ht: 80, tva: 5.5 }],
      "150",
      [["Acompte de 100 % sur le devis D2026-004", 80, 5.5]],
    ],
    [
      "un pourcentage à virgule",
      [{ designation: "A", quantite: 1, prix_ht: 1000, tva: 20 }],
      "12,5",
      [["Acompte de 12,5 % sur le devis D2026-004", 125, 20]],
    ],
    ["un devis vide ne donne aucune ligne", [], "30", []],
  ])("%s", (_nom, lignes, saisie, attendu) => {
    const p = pourcentage(saisie);
    expect(lignesAcompte(doc({ lignes: lignes as LigneDoc[] }), p, true).map((l) => [l.designation, l.prix_ht, l.tva])).toEqual(attendu);
  });

  test.each([
    ["0", 0],
    ["-5", 0],
    ["abc", 0],
    ["", 0],
    ["100", 100],
    ["250", 100],
  ])("pourcentage(%j) = %d : un acompte de 0 % ne se crée pas", (saisie, p) => {
    expect(pourcentage(saisie)).toBe(p);
  });

  test("l'acompte porte le client, l'objet et le lien vers le devis", () => {
    expect(valeursAcompte(DEVIS, 30, true, JOUR)).toMatchObject({
      type: "facture",
      nature: "acompte",
      liee_a: "d1",
      contact_id: "c1",
      client_nom: "Atelier Lune",
      client_email: "lune@exemple.test",
      objet: "Acompte de 30 % sur le devis D2026-004 (Coffrets)",
      remise: 0,
      note: "",
      statut: "brouillon",
      date_emission: JOUR,
    });
  });

  test("transformer en facture : un acompte annulé est ignoré, un acompte en brouillon est déduit", () => {
    const annule = doc({
      id: "a2",
      numero: "F2026-011",
      statut: "annulee",
      lignes: [{ designation: "x", quantite: 1, prix_ht: 50, tva: 20 }],
    });
    const brouillon = doc({
      id: "a3",
      numero: "F2026-012",
      statut: "brouillon",
      lignes: [{ designation: "x", quantite: 2, prix_ht: 40, tva: 10 }],
    });
    const sans = valeursFacturation(DEVIS, [annule], JOUR);
    expect(sans).toMatchObject({ nature: "", liee_a: "d1", objet: "Coffrets", remise: 150, note: "Merci", statut: "brouillon" });
    expect((sans.lignes as LigneDoc[]).length).toBe(2);
    const avec = valeursFacturation(DEVIS, [annule, brouillon], JOUR);
    expect((avec.lignes as LigneDoc[]).slice(2)).toEqual([
      { designation: "Acompte déjà facturé (F2026-012)", quantite: 1, prix_ht: -80, tva: 10 },
    ]);
    expect(valeursFacturation(doc({ objet: "" }), [], JOUR).objet).toBe("Devis D2026-004");
    expect("echeance" in avec).toBe(false);
  });
});

describe("avoir et duplicata", () => {
  const FACTURE = doc({
    id: "f1",
    type: "facture",
    numero: "F2026-003",
    statut: "envoyee",
    nature: "solde",
    liee_a: "d1",
    payee_le: "2026-03-01",
    lignes: [{ designation: "Savon", quantite: 2, prix_ht: 5, tva: 20, produit_id: "p1" }],
    remise: 1,
    lien_paiement: "https://x",
    total_ttc: 10.8,
  });

  test("un avoir reprend le client et les lignes (positives) de la facture", () => {
    const v = valeursAvoir(FACTURE, JOUR);
    expect(v).toMatchObject({
      type: "avoir",
      liee_a: "f1",
      nature: "",
      objet: "Avoir sur la facture F2026-003",
      remise: 1,
      note: "",
      statut: "brouillon",
      date_emission: JOUR,
      contact_id: "c1",
      client_nom: "Atelier Lune",
      client_siren: "987654324",
      categorie_operation: "services",
    });
    expect(v.lignes).toEqual(FACTURE.lignes);
    expect(totauxDoc(doc(v), true).ttc).toBe(-10.8);
  });

  test("dupliquer garde l'échéance et efface paiement, nature, lien et identité", () => {
    const v = valeursDuplicata(FACTURE, JOUR);
    expect(v).toMatchObject({ statut: "brouillon", date_emission: JOUR, payee_le: null, nature: "", liee_a: null, echeance: "2026-03-03" });
    for (const cle of ["id", "numero", "lien_paiement"]) expect(cle in v).toBe(false);
  });
});

describe("lignes", () => {
  // lines as typed, then the refusal (null: saved)
  test.each([
    [[{ designation: "A", quantite: -1, prix_ht: 10, tva: 20 }], "Ligne 1 : la quantité doit être un nombre positif."],
    [
      [
        { designation: "A", quantite: "1", prix_ht: 10, tva: 20 },
        { designation: "B", quantite: "deux", prix_ht: 10, tva: 20 },
      ],
      "Ligne 2 : la quantité doit être un nombre positif.",
    ],
    [[{ designation: "A", quantite: "-0,5", prix_ht: 10, tva: 20 }], "Ligne 1 : la quantité doit être un nombre positif."],
    [[{ designation: "A", quantite: "2", prix_ht: "dix", tva: 20 }], "Ligne 1 : le prix doit être un nombre."],
    [
      [
        { designation: "A", quantite: "1 234,5", prix_ht: "-12,30", tva: 20 },
        { designation: " ", quantite: "", prix_ht: "", tva: 20 },
      ],
      null,
    ],
  ])("%j → %s", (lignes, refus) => {
    expect(erreurLignes(lignes as LigneDoc[])).toBe(refus);
  });

  test("à l'enregistrement : chiffres lus, ligne vide à 0 retirée, ligne sans désignation mais avec un prix gardée", () => {
    const lignes = [
      { designation: "Coffret", quantite: "1,5", prix_ht: "12,40", tva: "5,5" },
      { designation: "  ", quantite: 1, prix_ht: "0", tva: 20 },
      { designation: "", quantite: 1, prix_ht: "8", tva: 20 },
    ];
    expect(lignesPropres(lignes)).toEqual([
      { designation: "Coffret", quantite: 1.5, prix_ht: 12.4, tva: 5.5 },
      { designation: "", quantite: 1, prix_ht: 8, tva: 20 },
    ]);
  });

  const SAVON = { id: "p1", type: "produit", nom: "Savon", prix_ht: "4.5", tva: 5.5, actif: true } as Produit;
  test.each([
    [true, 5.5],
    [false, 0],
  ])("un produit du catalogue remplace les lignes vides (TVA applicable : %s)", (tva, taux) => {
    const lignes = [
      { designation: "", quantite: 1, prix_ht: 0, tva: 20 },
      { designation: "Port", quantite: 1, prix_ht: 6, tva: 20 },
    ];
    expect(ajouterProduit(lignes, SAVON, tva)).toEqual([
      { designation: "Port", quantite: 1, prix_ht: 6, tva: 20 },
      { designation: "Savon", quantite: 1, prix_ht: 4.5, tva: taux, produit_id: "p1" },
    ]);
  });

  test.each([
    [
      { id: "c1", nom: "Inès Martin", societe: "Atelier Lune", adresse: "3 place Bellecour", email: "i@l.test", siren: "987654324" },
      {
        contact_id: "c1",
        client_nom: "Atelier Lune",
        client_adresse: "Inès Martin\n3 place Bellecour",
        client_email: "i@l.test",
        client_siren: "987654324",
        client_tva: "",
      },
    ],
    [
      { id: "c2", nom: "Julie Bernard", societe: null, adresse: null, email: null },
      { contact_id: "c2", client_nom: "Julie Bernard", client_adresse: "", client_email: "", client_siren: "", client_tva: "" },
    ],
  ])("choisir un client remplit ses champs", (contact, attendu) => {
    expect(champsClient(contact as unknown as Contact)).toEqual(attendu);
  });
});
