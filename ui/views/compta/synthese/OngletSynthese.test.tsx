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
    f().tables.factures = [
      {
        id: "f1",
        entreprise_id: "e1",
        type: "facture",
        numero: "F1",
        statut: "payee",
        date_emission: "2026-03-02",
        payee_le: "2026-03-03",
        total_ht: 100,
        total_tva: 20,
        total_ttc: 120,
        client_nom: "Lune",
      },
    ];
    f().tables.depenses = [
      { id: "d1", entreprise_id: "e1", date: "2026-03-05", libelle: "Ticket", categorie: "Repas", montant_ttc: 24, tva: 4 },
    ];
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

  test.each([
    ["connectée par son lien", "connecte", true],
    ["en erreur", "erreur", false],
  ])("une boutique %s : la colonne des ventes en ligne propose d'ajouter la clé (%s)", async (_, etat, montre) => {
    f().tables.factures = [
      {
        id: "f1",
        entreprise_id: "e1",
        type: "facture",
        numero: "F1",
        statut: "payee",
        date_emission: "2026-03-02",
        payee_le: "2026-03-03",
        total_ht: 100,
        total_tva: 20,
        total_ttc: 120,
        client_nom: "Lune",
      },
    ];
    f().tables.connexions = [
      {
        id: "c1",
        entreprise_id: "e1",
        type: "shopify",
        etat,
        compte: "Lune · lune.fr",
        derniere_synchro: null,
        erreur: null,
        avec_cle: false,
      },
    ];
    const aller = vi.fn();
    rendrePageCompta("synthese", FIRME_COMPTA, { aller });
    await screen.findByText("Une boutique en ligne, un terminal CB ?");
    if (!montre) {
      expect(screen.getByText("Branche-les : chaque vente arrive toute seule dans la compta.")).toBeTruthy();
      expect(screen.queryByText("Ta boutique envoie ses articles, pas encore ses ventes.")).toBeNull();
      return;
    }
    expect(await screen.findByText("Ta boutique envoie ses articles, pas encore ses ventes.")).toBeTruthy();
    expect(screen.getByText("Ajoute la clé Shopify pour recevoir les commandes, les clients et le stock exact.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Ajouter la clé" }));
    expect(aller).toHaveBeenCalledWith("connexions", "shopify");
  });
});
