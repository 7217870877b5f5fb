import "../../../tests/fuseauParis";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import type { Entreprise } from "../../../kit/contexte";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import { FIRME_COMPTA, finir, rendrePageCompta, repartir } from "../../../tests/pageCompta";

const f = () => faux.courant!.etat;

const rendre = (entreprise: Entreprise = FIRME_COMPTA, ouvrir = "recevoir") => rendrePageCompta(ouvrir, entreprise);

beforeEach(() => repartir(f()));

afterEach(finir);

describe("à recevoir", () => {
  test("un mois de l'App Store noté reçu avec son montant réel", async () => {
    f().tables.ventes = [
      {
        id: "a1",
        entreprise_id: "e1",
        source: "brenmoorplus_apple",
        date: "2026-01-15T10:00:00Z",
        libelle: "Abonnement",
        brut: 120,
        tva: 20,
        frais: 0,
        net: 100,
        details: {},
      },
      {
        id: "i1",
        entreprise_id: "e1",
        source: "impact",
        date: "2026-03-01T10:00:00Z",
        libelle: "Billets",
        brut: 40,
        tva: 0,
        frais: 0,
        net: 40,
        details: {},
      },
    ];
    f().tables.factures = [
      {
        id: "f1",
        entreprise_id: "e1",
        type: "facture",
        numero: "F2026-004",
        statut: "envoyee",
        date_emission: "2026-03-01",
        echeance: "2026-03-31",
        client_nom: "Lune",
        total_ttc: 90,
      },
    ];
    rendre();
    await screen.findByText("App Store · ventes de janvier 2026");
    expect(screen.getByText("Devrait être arrivé")).toBeTruthy();
    const ligne = screen.getByText("App Store · ventes de janvier 2026").closest("li") as HTMLElement;
    fireEvent.click(within(ligne).getByRole("button", { name: "C'est reçu" }));
    const dialogue = within(await screen.findByRole("dialog"));
    expect((dialogue.getByLabelText("Montant reçu (relevé de banque)", { exact: false }) as HTMLInputElement).value).toBe("100,00");
    expect(dialogue.queryByLabelText("Note", { exact: false })).toBeNull();
    fireEvent.change(dialogue.getByLabelText("Montant reçu (relevé de banque)", { exact: false }), { target: { value: "97,40" } });
    fireEvent.click(dialogue.getByRole("button", { name: "Enregistrer" }));
    await screen.findByText("Versement noté : il compte dans « arrivé sur le compte »");
    expect(f().ecritures.find((e) => e.table === "versements_recus")?.valeurs).toEqual({
      entreprise_id: "e1",
      cle: "apple:2026-01",
      recu_le: "2026-03-14",
      montant: 97.4,
      note: null,
    });
  });

  test("les commissions Impact en attente deviennent le versement du jour reçu ; un montant nul est refusé", async () => {
    f().tables.ventes = [
      {
        id: "i1",
        entreprise_id: "e1",
        source: "impact",
        date: "2026-03-01T10:00:00Z",
        libelle: "Billets",
        brut: 40,
        tva: 0,
        frais: 0,
        net: 40,
        details: {},
      },
    ];
    rendre();
    fireEvent.click(await screen.findByRole("button", { name: "C'est reçu" }));
    const dialogue = within(await screen.findByRole("dialog"));
    fireEvent.change(dialogue.getByLabelText("Montant reçu (relevé de banque)", { exact: false }), { target: { value: "0" } });
    fireEvent.click(dialogue.getByRole("button", { name: "Enregistrer" }));
    await screen.findByText("Indique le montant reçu");
    fireEvent.change(dialogue.getByLabelText("Montant reçu (relevé de banque)", { exact: false }), { target: { value: "38" } });
    fireEvent.change(dialogue.getByLabelText("Note", { exact: false }), { target: { value: "Ticketmaster France" } });
    fireEvent.click(dialogue.getByRole("button", { name: "Enregistrer" }));
    await waitFor(() =>
      expect(f().ecritures.find((e) => e.table === "versements_recus")?.valeurs).toMatchObject({
        cle: "impact:2026-03-14",
        montant: 38,
        note: "Ticketmaster France",
      }),
    );
  });

  test("une facture envoyée se note reçue au jour tapé : payée ce jour-là, ses produits sortis par le serveur", async () => {
    f().tables.factures = [
      {
        id: "f1",
        entreprise_id: "e1",
        type: "facture",
        numero: "F2026-004",
        statut: "envoyee",
        date_emission: "2026-03-01",
        echeance: "2026-03-31",
        client_nom: "Lune",
        total_ttc: 90,
      },
    ];
    rendre();
    const ligne = (await screen.findByText("Facture F2026-004")).closest("li") as HTMLElement;
    fireEvent.click(within(ligne).getByRole("button", { name: "C'est reçu" }));
    const dialogue = within(await screen.findByRole("dialog"));
    fireEvent.change(dialogue.getByLabelText("Reçu le"), { target: { value: "2026-03-10" } });
    fireEvent.click(dialogue.getByRole("button", { name: "Enregistrer" }));
    await screen.findByText("Versement noté : il compte dans « arrivé sur le compte »");
    expect(f().ecritures.find((e) => e.table === "factures")).toMatchObject({
      operation: "update",
      valeurs: { statut: "payee", payee_le: "2026-03-10" },
    });
    expect(f().ecritures.some((e) => e.table === "versements_recus")).toBe(false);
    expect(f().appels).toContainEqual({ fonction: "sortir_stock_facture", args: { e: "e1", f: "f1" } });
  });

  test("les factures payées sur la période sont reçues : « Reçu sur la période », leur liste, et la page n'est jamais vide", async () => {
    f().tables.factures = [
      {
        id: "f1",
        entreprise_id: "e1",
        type: "facture",
        numero: "F2026-001",
        statut: "payee",
        payee_le: "2026-02-20",
        date_emission: "2026-02-01",
        echeance: "2026-03-03",
        client_nom: "Lune",
        total_ttc: 90,
      },
      {
        id: "f2",
        entreprise_id: "e1",
        type: "facture",
        numero: "F2026-002",
        statut: "payee",
        payee_le: "2026-03-02",
        date_emission: "2026-02-10",
        echeance: "2026-03-12",
        client_nom: "Zoé",
        total_ttc: 30.5,
      },
    ];
    rendre();
    await screen.findByText(/^Reçu · /);
    expect(screen.queryByText("Rien à recevoir pour l'instant")).toBeNull();
    expect(screen.queryByText("Aucun versement noté pour l'instant.")).toBeNull();
    expect(screen.getByText("Facture F2026-001")).toBeTruthy();
    expect(screen.getByText("Facture F2026-002")).toBeTruthy();
    const chiffre = screen.getByText("Reçu sur la période").parentElement as HTMLElement;
    expect(chiffre.textContent?.replace(/\s/g, " ")).toContain("120,50 €");
    expect(screen.getAllByRole("button", { name: "Ouvrir la facture" })).toHaveLength(2);
  });

  test("rien d'attendu ni de reçu : l'état vide le dit", async () => {
    rendre();
    expect(await screen.findByText("Rien à recevoir pour l'instant")).toBeTruthy();
  });
});
