import "../../../tests/fuseauParis";
import { expect, test } from "vitest";
import { donneesRapport } from "./donneesRapport";
import type { Vente } from "../../../donnees/lignes";
import type { DocumentVente } from "../../../ventes/documents";
import type { Depense } from "../../../ventes/depenses";

const MAINTENANT = new Date(2026, 2, 14, 10);
const vente = (id: string, source: string, date: string, brut: number, net: number): Vente => ({
  id,
  source,
  date,
  libelle: id,
  brut,
  tva: 0,
  frais: brut - net,
  net,
  details: {},
});
const doc = (champs: Partial<DocumentVente>) =>
  ({
    type: "facture",
    numero: "F1",
    statut: "envoyee",
    date_emission: "2026-02-01",
    echeance: null,
    client_nom: "Lune",
    total_ttc: 100,
    ...champs,
  }) as DocumentVente;
const depense = (libelle: string, montant: number, champs: Partial<Depense> = {}): Depense => ({
  id: libelle,
  date: "2026-02-10",
  libelle,
  categorie: "Autre",
  montant_ttc: montant,
  tva: 0,
  ...champs,
});

test("le rapport de février : gagné par source, dépenses par catégorie, attendus de fin de mois et points d'attention", () => {
  const ventes = [
    vente("s1", "shopify", "2026-02-03T10:00:00Z", 35, 33.7),
    vente("s2", "shopify", "2026-02-04T10:00:00Z", 50, 48.25),
    vente("c1", "caisse", "2026-02-05T10:00:00Z", 15, 15),
    vente("x", "autre_source", "2026-02-06T10:00:00Z", 5, 5),
    // late on the last day of February, Paris time: a February sale, awaited payouts included
    vente("g1", "brenmoorplus_google", "2026-02-28T22:30:00Z", 10, 8.5),
    vente("g2", "brenmoorplus_google", "2026-03-01T00:30:00Z", 10, 8.5),
  ];
  const documents = [
    doc({ id: "f1", numero: "F2026-001", statut: "payee", payee_le: "2026-02-20", total_ttc: 240 }),
    doc({ id: "f2", numero: "F2026-002", statut: "envoyee", echeance: "2026-03-01", client_nom: "Atelier Sud", total_ttc: 90 }),
    doc({ id: "f3", numero: "F2026-003", statut: "envoyee", echeance: "2026-03-10", client_nom: "Zoé", total_ttc: 60 }),
  ];
  const depenses = [
    depense("Loyer", 600, { categorie: "Loyer & charges", note: "Charge fixe" }),
    depense("Ticket 1", 12),
    depense("Ticket 2", 8),
    depense("Ticket 3", 3),
    depense("Ticket 4", 4),
    depense("Ticket 5", 5),
    depense("Ticket 6", 6),
    depense("Avec", 1, { justificatif: "e/justificatifs/1.jpg" }),
    depense("Mars", 50, { date: "2026-03-01" }),
  ];
  const d = donneesRapport("2026-02", { urssaf_taux: null, tva_applicable: false }, ventes, documents, depenses, [], null, [], MAINTENANT);
  expect(d.gagne).toEqual([
    { source: "Boutique Shopify", brut: 85, frais: 3.05, net: 81.95, nb: 2 },
    { source: "Caisse", brut: 15, frais: 0, net: 15, nb: 1 },
    { source: "autre_source", brut: 5, frais: 0, net: 5, nb: 1 },
    { source: "Brenmoor+ · Google Play", brut: 10, frais: 1.5, net: 8.5, nb: 1 },
    { source: "Factures payées", brut: 240, frais: 0, net: 240, nb: 1 },
  ]);
  expect(d.depenses).toEqual([
    { categorie: "Loyer & charges", montant: 600, nb: 1 },
    { categorie: "Autre", montant: 39, nb: 7 },
  ]);
  expect(d.attendus).toEqual([
    { titre: "Facture F2026-002", prevu: "01/03/2026", montant: 90 },
    { titre: "Facture F2026-003", prevu: "10/03/2026", montant: 60 },
    { titre: "Google Play · ventes de février 2026", prevu: "15/03/2026", montant: 8.5 },
  ]);
  expect(d.encaissements.map((e) => e.montant)).toEqual([33.7, 48.25, 240]);
  expect(d.attention).toEqual([
    "2 factures en retard de paiement : F2026-002 (Atelier Sud), F2026-003 (Zoé).",
    "6 dépenses sans justificatif : Ticket 1, Ticket 2, Ticket 3, Ticket 4, Ticket 5….",
    "Versements qui auraient dû arriver : Facture F2026-002, Facture F2026-003. Si c'est arrivé, clique « C'est reçu » dans À recevoir.",
    "Taux URSSAF pas renseigné (Réglages) : pas d'estimation des cotisations.",
  ]);
  expect(d.urssafTaux).toBeNull();
});

test("une seule facture en retard, une seule dépense sans justificatif ; avec un taux, pas de rappel du taux", () => {
  const d = donneesRapport(
    "2026-02",
    { urssaf_taux: "22,2", tva_applicable: false },
    [],
    [doc({ id: "f9", numero: "F9", echeance: "2026-03-01", client_nom: "Lune" })],
    [depense("Ticket", 5)],
    [],
    null,
    [],
    MAINTENANT,
  );
  expect(d.attention.slice(0, 2)).toEqual(["1 facture en retard de paiement : F9 (Lune).", "1 dépense sans justificatif : Ticket."]);
  expect(d.attention).toHaveLength(3);
  expect(d.urssafTaux).toBe(22.2);
});
