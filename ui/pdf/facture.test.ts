// @vitest-environment node
import "../tests/fuseauParis";
import { beforeAll, describe, expect, test } from "vitest";
import { chargerPdf } from "./bibliotheque";
import { lignesTva, pdfFacture, MENTION_ACCORD, MENTION_FRANCHISE, type DocumentPdf, type EntreprisePdf } from "./facture";
import { ECRITURES } from "./ecritures";
import { relirePdf } from "./lecturePdf";
import { totauxDoc } from "../ventes/documents";

beforeAll(async () => {
  await chargerPdf();
});

const FIRME: EntreprisePdf = {
  nom: "Pelvarin",
  raison_sociale: "Pelvarin SAS",
  adresse: "12 rue des Lilas\n69001 Lyon",
  email: "contact@pelvarin.test",
  telephone: "01 23 45 67 89",
  site: "pelvarin.test",
  siret: "12345678200010",
  ape: "2042Z",
  tva_numero: "FR12123456789",
  immatriculation: "RCS Lyon 123 456 782",
  tva_applicable: true,
  tva_debits: true,
  iban: "FR76 3000 6000 0112 3456 7890 189",
  mentions: "Capital de 10 000 €.",
  theme: { accent: "#E2263B" },
};

function document(champs: Partial<DocumentPdf>): DocumentPdf {
  const base: DocumentPdf = {
    type: "facture",
    numero: "F2026-001",
    date_emission: "2026-03-14",
    echeance: "2026-04-13",
    client_nom: "Atelier Lune",
    client_adresse: "3 place Bellecour\n69002 Lyon",
    client_email: "bonjour@atelier-lune.test",
    client_siren: "987654324",
    objet: "Coffrets de Noël",
    categorie_operation: "services",
    lignes: [
      { designation: "Coffret découverte", quantite: 1, prix_ht: 100, tva: 20 },
      { designation: "Savon à l'huile d'olive", quantite: 1, prix_ht: 50, tva: 5.5 },
    ],
    remise: 15,
    note: "Merci pour votre confiance !",
    livraison_adresse: "Entrepôt\nZone sud",
    livraison_date: "2026-03-20",
    ...champs,
  };
  const t = totauxDoc({ type: base.type, lignes: base.lignes as never, remise: base.remise as number }, true);
  return { total_ht: t.ht, total_tva: t.tva, total_ttc: t.ttc, ...base, ...champs };
}

const plat = (t: string) => t.replace(/\s+/g, " ");

describe("facture PDF", () => {
  test("facture soumise à la TVA : en-tête, lignes, totaux et mentions", () => {
    const { texte, pages, polices } = relirePdf(pdfFacture(FIRME, document({})));
    const t = plat(texte);
    expect(pages).toHaveLength(1);
    for (const attendu of [
      "Pelvarin SAS",
      "12 rue des Lilas",
      "69001 Lyon",
      "contact@pelvarin.test · 01 23 45 67 89",
      "SIRET 12345678200010 · APE 2042Z",
      "TVA FR12123456789",
      "RCS Lyon 123 456 782",
      "FACTURE",
      "N° F2026-001",
      "Date : 14/03/2026",
      "Échéance : 13/04/2026",
      "FACTURÉ À",
      "Atelier Lune",
      "bonjour@atelier-lune.test",
      "Objet :",
      "Coffrets de Noël",
      "Désignation",
      "Qté",
      "Prix unit. HT",
      "Total HT",
      "Coffret découverte",
      "Savon à l'huile d'olive",
      "5,5 %",
      "20 %",
      "Remise",
      "- 15,00 €",
      "135,00 €",
      "TVA 20 % sur 90,00 € 18,00 €",
      "TVA 5,5 % sur 45,00 € 2,48 €",
      "Total TTC",
      "155,48 €",
      "SIREN du client : 987654324 · Opération : Prestation de services · Livraison : Entrepôt, " +
        "Zone sud · Date de livraison : 20/03/2026 · Option pour le paiement de la taxe d'après les " +
        "débits",
      "Merci pour votre confiance !",
      "Règlement par virement : IBAN FR76 3000 6000 0112 3456 7890 189",
      "indemnité forfaitaire pour frais de recouvrement de 40 €",
      "Capital de 10 000 €.",
      "Pelvarin SAS · SIRET 12345678200010 · APE 2042Z",
    ]) {
      expect(t).toContain(attendu);
    }
    expect(t).not.toContain(MENTION_FRANCHISE);
    expect(t.indexOf("Merci pour votre confiance")).toBeLessThan(t.indexOf("Règlement par virement"));
    // every font is embedded, none of the standard ones is left
    const lignesPolices = polices.trim().split("\n").slice(2);
    expect(lignesPolices).toHaveLength(2);
    for (const ligne of lignesPolices) expect(ligne).toMatch(/^Vestrio +CID TrueType +Identity-H +yes /);
  });

  test.each([
    {
      cas: "devis",
      champs: { type: "devis" },
      firme: {},
      present: ["DEVIS", "DEVIS POUR", "Valable jusqu'au : 13/04/2026", MENTION_ACCORD],
      absent: ["FACTURE", "SIREN du client", "IBAN", "En cas de retard", "Échéance"],
    },
    {
      cas: "franchise de TVA",
      champs: { total_tva: 0, total_ttc: 135, total_ht: 135 },
      firme: { tva_applicable: false },
      present: ["Total à payer", MENTION_FRANCHISE, "Total HT"],
      absent: ["Total TTC", " 20 %", "TVA FR", "débits"],
    },
    {
      cas: "sans remise ni échéance, client sans nom",
      champs: { remise: 0, echeance: null, client_nom: "", objet: "" },
      firme: {},
      present: ["FACTURÉ À —", "Date : 14/03/2026"],
      absent: ["Remise", "Échéance", "Objet :"],
    },
  ])("$cas", ({ champs, firme, present, absent }) => {
    const t = plat(
      relirePdf(pdfFacture({ ...FIRME, ...firme, tva_numero: firme.tva_applicable === false ? null : FIRME.tva_numero }, document(champs)))
        .texte,
    );
    for (const p of present) expect(t).toContain(p);
    for (const a of absent) expect(t).not.toContain(a);
  });

  test.each([
    ["un seul taux", [{ quantite: 2, prix_ht: 50, tva: 20 }], 0, { total_tva: 20 }, [["TVA", "20,00 €"]]],
    [
      "deux taux",
      [
        { quantite: 1, prix_ht: 10.3, tva: 20 },
        { quantite: 1, prix_ht: 45, tva: 5.5 },
      ],
      0,
      { total_tva: 4.54 },
      [
        ["TVA 20 % sur 10,30 €", "2,06 €"],
        ["TVA 5,5 % sur 45,00 €", "2,48 €"],
      ],
    ],
    [
      "deux taux, total stocké autrement",
      [
        { quantite: 1, prix_ht: 10.3, tva: 20 },
        { quantite: 1, prix_ht: 45, tva: 5.5 },
      ],
      0,
      { total_tva: 4.53 },
      [["TVA", "4,53 €"]],
    ],
    [
      "avoir à deux taux",
      [
        { quantite: 1, prix_ht: 100, tva: 20 },
        { quantite: 1, prix_ht: 50, tva: 5.5 },
      ],
      15,
      { type: "avoir", total_tva: -20.48 },
      [
        ["TVA 20 % sur -90,00 €", "-18,00 €"],
        ["TVA 5,5 % sur -45,00 €", "-2,48 €"],
      ],
    ],
  ])("lignes de TVA : %s", (_cas, lignes, remise, champs, attendu) => {
    expect(lignesTva({ type: "facture", lignes, remise, ...champs })).toEqual(attendu);
  });

  test.each(ECRITURES)("lettres $ecriture : lues telles quelles en gras comme en normal", ({ texte, lu }) => {
    const d = document({
      client_nom: texte,
      lignes: [{ designation: `Coffret ${texte}`, quantite: 1, prix_ht: 10, tva: 20 }],
      note: `Note ${texte}`,
    });
    const t = plat(relirePdf(pdfFacture({ ...FIRME, raison_sociale: `Atelier ${texte}` }, d)).texte);
    for (const attendu of [`Atelier ${lu}`, `FACTURÉ À ${lu}`, `Coffret ${lu}`, `Note ${lu}`, `Atelier ${lu} · SIRET`]) {
      expect(t).toContain(attendu);
    }
  });

  test("en franchise, la mention 293 B vient avant la note", () => {
    const t = plat(relirePdf(pdfFacture({ ...FIRME, tva_applicable: false }, document({}))).texte);
    expect(t.indexOf(MENTION_FRANCHISE)).toBeLessThan(t.indexOf("Merci pour votre confiance"));
  });

  test("une facture de 60 lignes passe à la page suivante sans rien perdre", () => {
    const lignes = Array.from({ length: 60 }, (_, i) => ({ designation: `Article numéro ${i + 1}`, quantite: 2, prix_ht: 10.25, tva: 20 }));
    const d = document({ lignes, remise: 0 });
    const { pages } = relirePdf(pdfFacture(FIRME, d));
    expect(pages.length).toBeGreaterThanOrEqual(2);
    const tout = plat(pages.join(" "));
    for (let i = 1; i <= 60; i++) expect(tout).toContain(`Article numéro ${i} `);
    const derniere = plat(pages[pages.length - 1]);
    expect(d.total_ttc).toBe(1476);
    expect(derniere).toContain("Total TTC");
    expect(derniere).toContain("1 476,00 €");
    expect(derniere).toContain("Pas d'escompte pour paiement anticipé.");
    expect(derniere).toContain("Capital de 10 000 €.");
    expect(derniere).toContain("Pelvarin SAS · SIRET 12345678200010 · APE 2042Z");
    expect(plat(pages[0])).not.toContain("Pelvarin SAS · SIRET");
  });

  test("des mentions très longues continuent sur une nouvelle page", () => {
    const longues = Array.from(
      { length: 40 },
      (_, i) => `Clause ${i + 1} : les marchandises restent notre propriété jusqu'au paiement complet.`,
    ).join("\n");
    const lignes = Array.from({ length: 25 }, (_, i) => ({ designation: `Ligne ${i + 1}`, quantite: 1, prix_ht: 1, tva: 20 }));
    const { pages } = relirePdf(pdfFacture({ ...FIRME, mentions: longues }, document({ lignes })));
    const derniere = plat(pages[pages.length - 1]);
    expect(derniere).toContain("Clause 40 :");
    expect(plat(pages.join(" "))).toContain("Total TTC");
  });
});
