import "../../../tests/fuseauParis";
import { expect, test } from "vitest";
import { donneesRapport } from "./donneesRapport";
import type { ChiffresRapport } from "./lectures";
import type { Vente } from "../../../donnees/lignes";
import type { DocumentEncaisse } from "../../../ventes/encaissements";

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
const envoyee = (champs: Partial<DocumentEncaisse>): DocumentEncaisse => ({
  id: "f",
  type: "facture",
  numero: "F1",
  statut: "envoyee",
  date_emission: "2026-02-01",
  echeance: null,
  client_nom: "Lune",
  total_ttc: 100,
  ...champs,
});
const RIEN: ChiffresRapport = {
  gagne: [],
  payees: { total: 0, nb: 0 },
  depenses: [],
  encaissements: [],
  sansJustificatif: { n: 0, libelles: [] },
};

test("le rapport de février : gagné par source, dépenses par catégorie, attendus de fin de mois et points d'attention", () => {
  const chiffres: ChiffresRapport = {
    gagne: [
      { source: "shopify", brut: 85, frais: 3.05, net: 81.95, nb: 2 },
      { source: "caisse", brut: 15, frais: 0, net: 15, nb: 1 },
      { source: "autre_source", brut: 5, frais: 0, net: 5, nb: 1 },
      { source: "brenmoorplus_google", brut: 10, frais: 1.5, net: 8.5, nb: 1 },
    ],
    payees: { total: 240, nb: 1 },
    depenses: [
      { categorie: "Loyer & charges", montant: 600, nb: 1 },
      { categorie: "Autre", montant: 39, nb: 7 },
    ],
    encaissements: [
      { date: "2026-02-03", genre: "vente", cle: "s1", libelle: "Commande 1001", montant: 33.7 },
      { date: "2026-02-10", genre: "versement", cle: "google:2026-01", libelle: null, montant: 7 },
      { date: "2026-02-20", genre: "facture", cle: "f1", libelle: "Facture F2026-001 · Lune", montant: 240 },
    ],
    sansJustificatif: { n: 6, libelles: ["Ticket 1", "Ticket 2", "Ticket 3", "Ticket 4", "Ticket 5"] },
  };
  const versees = [
    // late on the last day of February, Paris time: a February sale, awaited payouts included
    vente("g1", "brenmoorplus_google", "2026-02-28T22:30:00Z", 10, 8.5),
    vente("g2", "brenmoorplus_google", "2026-03-01T00:30:00Z", 10, 8.5),
  ];
  const envoyees = [
    envoyee({ id: "f3", numero: "F2026-003", date_emission: "2026-02-03", echeance: "2026-03-10", client_nom: "Zoé", total_ttc: 60 }),
    envoyee({
      id: "f2",
      numero: "F2026-002",
      date_emission: "2026-02-05",
      echeance: "2026-03-01",
      client_nom: "Atelier Sud",
      total_ttc: 90,
    }),
  ];
  const d = donneesRapport(
    "2026-02",
    { urssaf_taux: null, tva_applicable: false },
    chiffres,
    { versees, envoyees, recus: [] },
    null,
    MAINTENANT,
  );
  expect(d.gagne).toEqual([
    { source: "Boutique Shopify", brut: 85, frais: 3.05, net: 81.95, nb: 2 },
    { source: "Caisse", brut: 15, frais: 0, net: 15, nb: 1 },
    { source: "autre_source", brut: 5, frais: 0, net: 5, nb: 1 },
    { source: "Brenmoor+ · Google Play", brut: 10, frais: 1.5, net: 8.5, nb: 1 },
    { source: "Factures payées", brut: 240, frais: 0, net: 240, nb: 1 },
  ]);
  expect(d.depenses).toEqual(chiffres.depenses);
  expect(d.attendus).toEqual([
    { titre: "Facture F2026-002", prevu: "01/03/2026", montant: 90 },
    { titre: "Facture F2026-003", prevu: "10/03/2026", montant: 60 },
    { titre: "Google Play · ventes de février 2026", prevu: "15/03/2026", montant: 8.5 },
  ]);
  expect(d.encaissements).toEqual([
    { date: "2026-02-03", libelle: "Commande 1001", montant: 33.7 },
    { date: "2026-02-10", libelle: "Google Play · ventes de janvier 2026", montant: 7 },
    { date: "2026-02-20", libelle: "Facture F2026-001 · Lune", montant: 240 },
  ]);
  // The late invoices newest issued first, as the documents list them.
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
    { ...RIEN, sansJustificatif: { n: 1, libelles: ["Ticket"] } },
    { versees: [], envoyees: [envoyee({ id: "f9", numero: "F9", echeance: "2026-03-01", client_nom: "Lune" })], recus: [] },
    null,
    MAINTENANT,
  );
  expect(d.attention.slice(0, 2)).toEqual(["1 facture en retard de paiement : F9 (Lune).", "1 dépense sans justificatif : Ticket."]);
  expect(d.attention).toHaveLength(3);
  expect(d.urssafTaux).toBe(22.2);
  expect(d.gagne).toEqual([]);
});
