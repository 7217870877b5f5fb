// @vitest-environment node
import "../tests/fuseauParis";
import { beforeAll, describe, expect, test } from "vitest";
import { chargerPdf } from "./bibliotheque";
import { nomPdfBon, pdfBonSync, type BonPdf } from "./bonCommande";
import type { EntreprisePdf } from "./facture";
import { relirePdf } from "./lecturePdf";

beforeAll(async () => {
  await chargerPdf();
});

const FIRME: EntreprisePdf = {
  nom: "Pelvarin",
  raison_sociale: "Pelvarin SAS",
  adresse: "12 rue des Lilas\n69001 Lyon",
  email: "contact@pelvarin.test",
  telephone: "01 23 45 67 89",
  siret: "12345678200010",
  tva_numero: "FR12123456789",
  theme: { accent: "#E2263B" },
};

const BON: BonPdf = {
  numero: "BC-2025-007",
  date: "2025-03-05",
  attendu_le: "2025-03-12",
  fournisseur_nom: "Huiles du Sud SARL",
  fournisseur_email: "commandes@huiles-du-sud.test",
  lignes: [{ designation: "Huile d'amande douce", reference: "HS-12", quantite: 1, prix_ht: 100, tva: 20 }],
  frais_port: 10,
  note: "Livraison par l'arrière de la boutique.",
};

const plat = (t: string) => t.replace(/[ \t]+/g, " ");

describe("bon de commande PDF", () => {
  test("en-tête, fournisseur, livraison, lignes, totaux avec le port et note, montants à espace simple", () => {
    const { texte, pages, polices } = relirePdf(pdfBonSync(FIRME, BON));
    expect(pages).toHaveLength(1);
    const t = plat(texte);
    for (const attendu of [
      "Pelvarin SAS",
      "12 rue des Lilas",
      "contact@pelvarin.test · 01 23 45 67 89",
      "SIRET 12345678200010",
      "TVA FR12123456789",
      "BON DE COMMANDE",
      "N° BC-2025-007",
      "Date : 05/03/2025",
      "Livraison souhaitée : 12/03/2025",
      "FOURNISSEUR",
      "Huiles du Sud SARL",
      "commandes@huiles-du-sud.test",
      "À LIVRER À",
      "Réf.",
      "Désignation",
      "Qté",
      "Prix unit. HT",
      "Total HT",
      "HS-12",
      "Huile d'amande douce",
      "Frais de port HT",
      "10,00 €",
      "110,00 €",
      "22,00 €",
      "Total TTC",
      "132,00 €",
      "Livraison par l'arrière de la boutique.",
      "Pelvarin SAS · SIRET 12345678200010",
    ]) {
      expect(t).toContain(attendu);
    }
    expect(texte).not.toMatch(/[\u00a0\u202f]/);
    expect(
      polices
        .trim()
        .split("\n")
        .slice(2)
        .every((l) => /\byes\b.*\byes\b/.test(l)),
    ).toBe(true);
  });

  test.each([
    ["sans fournisseur : un tiret", { fournisseur_nom: "", fournisseur_email: "" }, ["FOURNISSEUR", "—"], ["Huiles du Sud", "commandes@"]],
    ["sans port : pas de ligne de port", { frais_port: 0 }, ["Total HT 100,00 €"], ["Frais de port HT"]],
    [
      "quantité 2,5 et montant 1 234,50",
      { lignes: [{ designation: "Cire", reference: "", quantite: 2.5, prix_ht: 493.8, tva: 20 }] },
      ["2,5", "493,80 €", "1 234,50 €"],
      [],
    ],
  ])("%s", (_, champs, presents, absents) => {
    const t = plat(relirePdf(pdfBonSync(FIRME, { ...BON, ...champs })).texte).replace(/\n/g, " ");
    for (const p of presents) expect(t).toContain(p);
    for (const a of absents) expect(t).not.toContain(a);
  });

  test("une entreprise sans adresse n'a pas de bloc de livraison", () => {
    const t = relirePdf(pdfBonSync({ ...FIRME, adresse: null }, BON)).texte;
    expect(t).not.toContain("À LIVRER À");
    expect(t).toContain("Huile d'amande douce");
  });

  test.each([
    [{ numero: "BC-2025-007", fournisseur_nom: "" }, "Bon de commande BC-2025-007.pdf"],
    [{ numero: "BC-2025-007", fournisseur_nom: "Huiles / Sud: SARL" }, "Bon de commande BC-2025-007 - Huiles - Sud- SARL.pdf"],
  ])("nom de fichier %#", (bon, attendu) => {
    expect(nomPdfBon(bon)).toBe(attendu);
  });
});
