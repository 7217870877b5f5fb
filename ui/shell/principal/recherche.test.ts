import { describe, expect, test } from "vitest";
import { sansAccents } from "../../kit/texte";
import { actionsProposees, filtreOu, motifRecherche, pagesProposees, trierParGroupe } from "./recherche";
import { resultatsEnregistrements } from "./sourcesRecherche";

const tout = () => true;
const sansCompta = (page: string) => page !== "compta";

describe("the filter pattern", () => {
  test.each([
    ["facture", "%facture%"],
    ["Dupont, Jean (SARL)", "%Dupont  Jean  SARL %"],
    ["100%_*", "%100   %"],
    ['a"b\\c', "%a b c%"],
    ["jean.dupont@exemple.fr", "%jean.dupont@exemple.fr%"],
    ["Hélène", "%Hélène%"],
  ])("%s becomes %s", (requete, motif) => {
    expect(motifRecherche(requete)).toBe(motif);
  });

  test("one ilike per column joined by commas, nothing left that closes the group", () => {
    const filtre = filtreOu(["nom", "societe"], motifRecherche('x),id.eq.1,("'));
    expect(filtre).toBe("nom.ilike.%x  id.eq.1   %,societe.ilike.%x  id.eq.1   %");
    expect(filtre.split(",")).toHaveLength(2);
  });
});

describe("actions and pages", () => {
  test("facture offers the action and the page", () => {
    expect(actionsProposees("facture", tout).map((a) => a.nom)).toEqual(["Nouvelle facture"]);
    expect(pagesProposees("facture", tout).map((p) => p.nom)).toEqual(["Factures"]);
  });

  test.each([
    ["", tout, 4, 6],
    ["e", tout, 4, 4],
    ["facture", sansCompta, 0, 0],
    ["zzzz", tout, 0, 0],
  ])("%j keeps %i actions and %i pages", (requete, visible, actions, pages) => {
    expect(actionsProposees(requete, visible)).toHaveLength(actions);
    expect(pagesProposees(requete, visible)).toHaveLength(pages);
  });

  test("accents and case are ignored on this side", () => {
    expect(sansAccents("Événement À Côté")).toBe("evenement a cote");
    expect(pagesProposees("Tâches", tout).map((p) => p.page)).toEqual(["taches"]);
  });

  test("groups follow their order, keeping the order inside each", () => {
    const trie = trierParGroupe([
      { groupe: "mails", n: 1 },
      { groupe: "clients", n: 2 },
      { groupe: "Actions", n: 3 },
      { groupe: "clients", n: 4 },
    ]);
    expect(trie.map((r) => r.n)).toEqual([3, 2, 4, 1]);
  });
});

describe("records", () => {
  const lues = {
    contacts: [{ id: "c1", nom: "Hélène Roux", societe: "Fleurs & Co", email: "h@fleurs.test", telephone: null }],
    factures: [
      { id: "f1", numero: "F-2026-001", client_nom: "Fleurs & Co", objet: "Bouquets", total_ttc: 120, type: "facture" },
      { id: "d1", numero: "D-2026-004", client_nom: "Fleurs & Co", objet: null, total_ttc: 80, type: "devis" },
      { id: "a1", numero: "A-2026-001", client_nom: "Fleurs & Co", objet: null, total_ttc: -20, type: "avoir" },
    ],
    evenements: [{ id: "e1", titre: "Fleurs du salon", type: "rdv", debut: "2026-12-20T10:00:00Z", lieu: "Lyon" }],
    chat_messages: [
      { id: "m1", salon_id: "s1", texte: "fleurs livrées", created_at: "2026-12-15T10:00:00Z" },
      { id: "m2", salon_id: "s9", texte: "fleurs manquantes", created_at: "2026-12-15T11:00:00Z" },
    ],
    chat_salons: [{ id: "s1", nom: "general" }],
    pages: [{ id: "p1", titre: "", icone: null }],
  };

  test("rows become results with their titles, details and actions", () => {
    const r = resultatsEnregistrements("fleurs", lues, tout);
    expect(r.map((x) => [x.groupe, x.titre, x.detail, x.agir])).toEqual([
      ["clients", "Fleurs & Co", "Hélène Roux · h@fleurs.test", { aller: "contacts" }],
      ["ventes", "Facture F-2026-001", "Fleurs & Co · Bouquets", { creer: "ouvrir-facture", donnees: { id: "f1" } }],
      ["ventes", "Devis D-2026-004", "Fleurs & Co", { creer: "ouvrir-devis", donnees: { id: "d1" } }],
      ["ventes", "Facture A-2026-001", "Fleurs & Co", { creer: "ouvrir-facture", donnees: { id: "a1" } }],
      ["agenda", "Fleurs du salon", "Rendez-vous · Lyon", { aller: "rdv" }],
      ["chat", "fleurs livrées", "#general", { aller: "chat", param: "s1" }],
      ["chat", "fleurs manquantes", "Chat", { aller: "chat", param: "s9" }],
    ]);
  });

  test.each([
    ["helene", ["contacts:c1"]],
    ["f-2026", ["factures:f1"]],
    ["bouquets", ["factures:f1"]],
    ["zzzz", []],
  ])("the rows kept for %s", (q, cles) => {
    expect(resultatsEnregistrements(q, lues, tout).map((x) => x.cle)).toEqual(cles);
  });

  test("an appointment opens the planning when the appointment page is hidden; an untitled page", () => {
    const r = resultatsEnregistrements("", lues, (p) => p !== "rdv");
    expect(r.find((x) => x.cle === "evenements:e1")?.agir).toEqual({ aller: "planning" });
    expect(r.find((x) => x.cle === "pages:p1")?.titre).toBe("Sans titre");
  });
});
