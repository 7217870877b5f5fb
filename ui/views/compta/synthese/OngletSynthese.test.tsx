import "../../../tests/fuseauParis";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { fireEvent, screen } from "@testing-library/react";
import type { Entreprise } from "../../../kit/contexte";
import { formaterEuros } from "../../../kit/format";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import { FIRME_COMPTA, finir, rendrePageCompta, repartir } from "../../../tests/pageCompta";

const f = () => faux.courant!.etat;

const rendre = (entreprise: Entreprise = FIRME_COMPTA, ouvrir = "synthese") => rendrePageCompta(ouvrir, entreprise);

const valeur = (label: string) =>
  screen.getByText(label, { selector: ".stat-label" }).closest(".stat")?.querySelector(".stat-valeur")?.textContent;

beforeEach(() => repartir(f()));

/** The service's answers for the overview: the period's figures (the previous period's empty) and what customers owe. */
function repondreChiffres(bilan: Record<string, unknown>, firme: Record<string, boolean> = { documents: true }) {
  f().repondre((fonction, args) => {
    const periode = (args as { debut?: string }).debut === "2026-01-01";
    if (fonction === "compta_bilan") return { data: periode ? bilan : {}, error: null };
    if (fonction === "compta_a_encaisser_resume") return { data: { premieres: [], ...firme }, error: null };
    return { data: 0, error: null };
  });
}

afterEach(finir);

describe("vue d'ensemble", () => {
  test("une entreprise sans document, dépense ni vente ne voit que « Pour commencer »", async () => {
    const { container } = rendre();
    await screen.findByText("Pour commencer");
    expect(screen.getByRole("button", { name: "Créer une facture" })).toBeTruthy();
    expect(container.querySelectorAll(".carte")).toHaveLength(1);
    expect(screen.queryByText("Recettes HT")).toBeNull();
  });

  test.each([
    [false, null],
    [true, 20 - 4],
  ])("TVA applicable %s : la ligne « TVA à reverser »", async (tva, attendu) => {
    repondreChiffres({
      factures_ht: 100,
      factures_tva: 20,
      factures_ttc: 120,
      n_factures: 1,
      depenses_ht: 20,
      tva_deductible: 4,
      depenses_ttc: 24,
      n_depenses: 1,
      recettes_ht: 100,
      tva_collectee: 20,
      encaisse_ttc: 120,
      resultat: 80,
      encaisse: 120,
      categories: [{ categorie: "Repas", montant: 20 }],
    });
    rendre({ ...FIRME_COMPTA, tva_applicable: tva, urssaf_taux: 22 });
    await screen.findByText("Détail du résultat");
    expect(valeur("Recettes HT")).toBe(formaterEuros(100));
    expect(valeur("Dépenses HT")).toBe(formaterEuros(20));
    expect(valeur("Résultat")).toBe(formaterEuros(80));
    expect(valeur("URSSAF estimée")).toBe(formaterEuros(26.4));
    const ligne = screen.queryByText("TVA à reverser (estimation)");
    expect(ligne?.nextElementSibling?.textContent ?? null).toBe(attendu === null ? null : formaterEuros(attendu));
    expect(screen.getByText("Repas")).toBeTruthy();
  });

  test("ventes en ligne : aucune sur la période ; « Voir les 12 derniers mois » change la période", async () => {
    f().tables.ventes = [
      {
        id: "shopify:1",
        entreprise_id: "e1",
        source: "shopify",
        date: "2025-12-10T10:00:00Z",
        libelle: "Commande",
        brut: 35,
        tva: 5.83,
        frais: 1.3,
        net: 33.7,
        details: {},
      },
    ];
    rendre(FIRME_COMPTA, "ventes");
    await screen.findByText("Aucune vente en ligne sur 1 janv. – 14 mars 2026");
    fireEvent.click(screen.getByRole("button", { name: "Voir les 12 derniers mois" }));
    expect((await screen.findAllByText("Payé par les clients")).length).toBeGreaterThan(0);
    expect(screen.queryByText(/^Aucune vente en ligne sur /)).toBeNull();
  });

  test(
    "l'onglet des ventes en ligne : une vente pas encore versée n'est pas dans le payé ni les " + "commissions, son montant le dit",
    async () => {
      f().tables.ventes = [
        {
          id: "shopify:1001",
          entreprise_id: "e1",
          source: "shopify",
          date: "2026-03-10T18:40:00Z",
          libelle: "Commande #1001",
          brut: 35,
          tva: 5.83,
          frais: 1.3,
          net: 33.7,
          details: { commande: "#1001" },
        },
        {
          id: "shopify:1002",
          entreprise_id: "e1",
          source: "shopify",
          date: "2026-03-11T09:05:00Z",
          libelle: "Commande #1002",
          brut: 50,
          tva: 8.33,
          frais: 1.75,
          net: 48.25,
          details: { commande: "#1002", paye: false },
        },
      ];
      rendre(FIRME_COMPTA, "ventes");
      const ligne = (await screen.findByText("#1002")).closest("tr") as HTMLElement;
      const espaces = (t: string | null | undefined) => (t ?? "").replace(/[\u00a0\u202f]/g, " ");
      expect(espaces(ligne.textContent)).toContain("en attente · 50,00 €");
      expect(espaces(ligne.textContent)).toContain("en attente · − 1,75 €");
      expect(espaces((screen.getByText("#1001").closest("tr") as HTMLElement).textContent)).not.toContain("en attente");
    },
  );

  test("l'onglet des ventes en ligne d'une boutique branchée par son lien : la notice, sans résumé vide", async () => {
    f().tables.connexions = [
      {
        id: "c1",
        entreprise_id: "e1",
        type: "shopify",
        etat: "connecte",
        compte: "Lune",
        derniere_synchro: null,
        erreur: null,
        avec_cle: false,
      },
    ];
    rendre(FIRME_COMPTA, "ventes");
    expect(await screen.findByText("Ta boutique envoie ses articles, pas encore ses ventes.")).toBeTruthy();
    expect(screen.queryByText("Pas encore de ventes en ligne")).toBeNull();
  });

  // connections of the firm (no sale at all) → what the online sales column shows
  test.each([
    ["une boutique connectée par son lien", [["shopify", "connecte"]], "Ta boutique envoie ses articles, pas encore ses ventes."],
    [
      "une boutique en erreur",
      [["shopify", "erreur"]],
      "Les ventes de ta boutique, de Stripe ou de ton terminal CB arrivent ici toutes seules.",
    ],
    ["Stripe seul", [["stripe", "connecte"]], "Les ventes de ta boutique, de Stripe ou de ton terminal CB arrivent ici toutes seules."],
    ["une banque seule", [["qonto", "connecte"]], "Branche-les : chaque vente arrive toute seule dans la compta."],
  ])("%s : la colonne des ventes en ligne le dit", async (_, connexions, texte) => {
    repondreChiffres({ factures_ht: 100, n_factures: 1, recettes_ht: 100, resultat: 100 });
    f().tables.connexions = connexions.map(([type, etat], i) => ({
      id: `c${i}`,
      entreprise_id: "e1",
      type,
      etat,
      compte: "Lune",
      derniere_synchro: null,
      erreur: null,
      avec_cle: false,
    }));
    const aller = vi.fn();
    rendrePageCompta("synthese", FIRME_COMPTA, { aller });
    expect(await screen.findByText(texte)).toBeTruthy();
    const autres = [
      "Ta boutique envoie ses articles, pas encore ses ventes.",
      "Les ventes de ta boutique, de Stripe ou de ton terminal CB arrivent ici toutes seules.",
      "Branche-les : chaque vente arrive toute seule dans la compta.",
    ].filter((t) => t !== texte);
    for (const t of autres) expect(screen.queryByText(t)).toBeNull();
    if (connexions[0][0] === "shopify" && connexions[0][1] === "connecte") {
      fireEvent.click(screen.getByRole("button", { name: "Ajouter la clé" }));
      expect(aller).toHaveBeenCalledWith("connexions", "shopify");
    }
  });

  test(
    "les ventes en ligne par source ne dépassent pas les recettes : ce qui n'est pas encore " +
      "versé est à part ; toute catégorie de dépense se montre",
    async () => {
      repondreChiffres(
        {
          ventes_ht: 40.37,
          n_ventes: 2,
          recettes_ht: 40.37,
          depenses_ht: 170,
          n_depenses: 2,
          sources: [
            { source: "caisse", payee: true, montant: 12.5 },
            { source: "shopify", payee: true, montant: 27.87 },
            { source: "shopify", payee: false, montant: 39.92 },
          ],
          categories: [
            { categorie: "Matières premières", montant: 150 },
            { categorie: "Repas", montant: 20 },
          ],
        },
        { ventes: true, depenses: true },
      );
      rendre({ ...FIRME_COMPTA, tva_applicable: true });
      await screen.findByText("Ventes en ligne (net HT)");
      expect(valeur("Recettes HT")).toBe(formaterEuros(40.37));
      const barre = (nom: string) => screen.getByText(nom).parentElement?.querySelector("strong")?.textContent;
      expect(barre("Caisse")).toBe(formaterEuros(12.5));
      expect(barre("Boutique Shopify")).toBe(formaterEuros(27.87));
      expect(barre("Boutique Shopify · pas encore versé")).toBe(formaterEuros(39.92));
      expect(valeur("Dépenses HT")).toBe(formaterEuros(170));
      expect(barre("Matières premières")).toBe(formaterEuros(150));
      expect(barre("Repas")).toBe(formaterEuros(20));
      expect(screen.queryByText(/^Aucune dépense sur /)).toBeNull();
    },
  );
});
