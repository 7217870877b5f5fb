// @vitest-environment node
import "../tests/fuseauParis";
import { beforeAll, describe, expect, test } from "vitest";
import { chargerPdf } from "./bibliotheque";
import { pdfRapport, pdfRapportPret, type DonneesRapport } from "./rapport";
import { ECRITURES } from "./ecritures";
import { relirePdf } from "./lecturePdf";

beforeAll(async () => {
  await chargerPdf();
});

const FIRME = { nom: "Pelvarin", raison_sociale: "Pelvarin SAS", siret: "12345678200010" };

const MARS: DonneesRapport = {
  mois: "2026-03",
  gagne: [
    { source: "Boutique", nb: 3, brut: 120, frais: 20, net: 100 },
    { source: "Caisse", nb: 2, brut: 50.5, frais: 0, net: 50.5 },
  ],
  encaissements: [{ date: "2026-03-02", libelle: "Virement Stripe", montant: 80 }],
  depenses: [],
  attendus: [{ titre: "Affiliation", prevu: "vers le 15 avril", montant: 12.3 }],
  attention: ["Deux factures sont en retard."],
  urssafTaux: 12.3,
  brenmoorplus: null,
};

const plat = (t: string) => t.replace(/\s+/g, " ");

describe("rapport du mois", () => {
  test("chiffres, URSSAF, sections, mois sans dépense et points d'attention", () => {
    const { pages } = relirePdf(pdfRapport(FIRME, MARS));
    const t = plat(pages.join(" "));
    for (const attendu of [
      "Compta de mars 2026",
      "Pelvarin SAS · SIRET 12345678200010 · rapport fabriqué le",
      "Gagné ce mois",
      "150,50 €",
      "Arrivé sur le compte",
      "80,00 €",
      "Encore à recevoir",
      "12,30 €",
      "URSSAF : chiffre d'affaires à déclarer pour mars 2026 = 80,00 €",
      "Cotisations estimées (12,3 %) : 9,84 €",
      "Recettes du mois (par date de vente)",
      "Net gagné",
      "Total 5 170,50 € 20,00 € 150,50 €",
      "Dépenses par poste",
      "Rien ce mois-ci",
      "Mouvements sur le compte (ce qui est arrivé)",
      "02/03/2026 Virement Stripe 80,00 €",
      "Versements encore attendus",
      "vers le 15 avril",
      "Points d'attention",
      "• Deux factures sont en retard.",
      "Pelvarin SAS · compta de mars 2026 · page 1/1",
    ]) {
      expect(t).toContain(attendu);
    }
    const depenses = t.slice(t.indexOf("Dépenses par poste"), t.indexOf("Mouvements sur le compte"));
    expect(depenses).not.toContain("Total");
    expect(t).not.toContain("Abonnés Brenmoor+");
  });

  test("sans taux, pas d'estimation ; les abonnés pour la firme du fabricant", () => {
    const t = plat(
      relirePdf(pdfRapport(FIRME, { ...MARS, urssafTaux: null, brenmoorplus: { payants: 42, mensuel_net: 310.5, nouveaux_30j: 3 } })).texte,
    );
    expect(t).not.toContain("Cotisations estimées");
    expect(t).toContain("Abonnés Brenmoor+ (au jour du rapport)");
    expect(t).toContain("Abonnés payants 42");
    expect(t).toContain("Rapportent chaque mois (net) 310,50 €");
  });

  test.each(ECRITURES)("lettres $ecriture : lues telles quelles dans les tableaux, les points d'attention et le pied", ({ texte, lu }) => {
    const donnees = {
      ...MARS,
      gagne: [{ source: `Boutique ${texte}`, nb: 1, brut: 10, frais: 0, net: 10 }],
      encaissements: [{ date: "2026-03-02", libelle: `Virement ${texte}`, montant: 10 }],
      attention: [`Relancer ${texte}.`],
    };
    const t = plat(relirePdf(pdfRapport({ ...FIRME, raison_sociale: `Atelier ${texte}` }, donnees)).texte);
    for (const attendu of [
      `Boutique ${lu}`,
      `02/03/2026 Virement ${lu}`,
      `• Relancer ${lu}.`,
      `Atelier ${lu} · compta de mars 2026 · page 1/1`,
    ]) {
      expect(t).toContain(attendu);
    }
  });

  test("un long mois continue sur d'autres pages, chacune numérotée, et la section suivante commence en haut", async () => {
    const longues = Array.from({ length: 10 }, (_, i) => ({ categorie: `Poste ${i + 1}`, nb: 1, montant: 10 }));
    const { pages } = relirePdf(await pdfRapportPret(FIRME, { ...MARS, depenses: longues }));
    expect(pages.length).toBe(2);
    pages.forEach((page, i) => expect(plat(page)).toContain(`page ${i + 1}/${pages.length}`));
    expect(plat(pages[0])).toContain("Poste 10");
    expect(plat(pages[1]).trim().startsWith("Mouvements sur le compte")).toBe(true);
  });
});
