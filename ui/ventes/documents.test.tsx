import "../tests/fuseauParis";
import { afterEach, describe, expect, test, vi } from "vitest";
import { render, screen } from "@testing-library/react";
import { avoirsDe, documentNeuf, nomPdfDocument, resteFacture, statutEffectif, type DocumentVente } from "./documents";
import { BadgeStatut, libelleStatut } from "./BadgeStatut";

afterEach(() => {
  vi.useRealTimers();
});

const doc = (champs: Partial<DocumentVente>): DocumentVente => ({
  type: "facture",
  numero: "F2026-001",
  statut: "envoyee",
  date_emission: "2026-03-01",
  echeance: null,
  lignes: [],
  remise: 0,
  client_nom: "",
  client_adresse: "",
  client_email: "",
  objet: "",
  note: "",
  nature: "",
  liee_a: null,
  ...champs,
});

describe("statut effectif", () => {
  // [type, stored status, due date, today, expected]
  test.each([
    ["facture", "envoyee", "2026-03-14", "2026-03-14", "envoyee"],
    ["facture", "envoyee", "2026-03-14", "2026-03-15", "en_retard"],
    ["facture", "envoyee", "2026-03-14T23:30:00+01:00", "2026-03-15", "en_retard"],
    ["facture", "envoyee", null, "2030-01-01", "envoyee"],
    ["facture", "payee", "2026-03-14", "2026-04-01", "payee"],
    ["facture", "brouillon", "2026-03-14", "2026-04-01", "brouillon"],
    ["devis", "envoyee", "2026-03-14", "2026-04-01", "envoyee"],
    ["avoir", "envoyee", "2026-03-14", "2026-04-01", "envoyee"],
  ])("%s %s échéance %s le %s → %s", (type, statut, echeance, jour, attendu) => {
    expect(statutEffectif(doc({ type, statut, echeance }), jour)).toBe(attendu);
  });

  test("par défaut, le jour de l'horloge à Paris (23 h 30 le 14 est encore le 14)", () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date("2026-03-14T22:30:00Z"));
    expect(statutEffectif(doc({ echeance: "2026-03-14" }))).toBe("envoyee");
    vi.setSystemTime(new Date("2026-03-14T23:30:00Z"));
    expect(statutEffectif(doc({ echeance: "2026-03-14" }))).toBe("en_retard");
  });
});

describe("reste à payer", () => {
  const facture = doc({ id: "f1", total_ttc: 120 });
  // the credit notes beside the invoice, then what remains
  test.each([
    { cas: "sans avoir", autres: [], reste: 120 },
    { cas: "avoir total", autres: [doc({ type: "avoir", liee_a: "f1", statut: "envoyee", total_ttc: -120 })], reste: 0 },
    { cas: "avoir partiel", autres: [doc({ type: "avoir", liee_a: "f1", statut: "envoyee", total_ttc: -20.1 })], reste: 99.9 },
    { cas: "avoir brouillon", autres: [doc({ type: "avoir", liee_a: "f1", statut: "brouillon", total_ttc: -120 })], reste: 120 },
    { cas: "avoir annulé", autres: [doc({ type: "avoir", liee_a: "f1", statut: "annulee", total_ttc: -120 })], reste: 120 },
    { cas: "avoir d'une autre facture", autres: [doc({ type: "avoir", liee_a: "f2", statut: "envoyee", total_ttc: -120 })], reste: 120 },
    { cas: "montants en texte", autres: [doc({ type: "avoir", liee_a: "f1", statut: "envoyee", total_ttc: "-0.1" })], reste: 119.9 },
  ])("$cas", ({ autres, reste }) => {
    const documents = [facture, ...autres];
    expect(resteFacture(facture, documents)).toBe(reste);
    expect(avoirsDe(facture, documents).length).toBe(reste === 120 ? 0 : 1);
  });
});

describe("nom du PDF", () => {
  test.each([
    [{ type: "facture", numero: "F2026-001", client_nom: "Atelier Lune" }, "Facture F2026-001 - Atelier Lune.pdf"],
    [{ type: "devis", numero: "D/2026/3", client_nom: "A: B" }, "Devis D-2026-3 - A- B.pdf"],
    [{ type: "avoir", numero: "AV-2026-001", client_nom: "" }, "Avoir AV-2026-001 - client.pdf"],
    [{ type: "autre", numero: "X1", client_nom: 'a*b?"<c>|d\\e' }, "Facture X1 - a-b---c--d-e.pdf"],
  ])("%j", (d, nom) => {
    expect(nomPdfDocument(d)).toBe(nom);
  });
});

describe("pastille de statut", () => {
  test.each([
    [{ type: "avoir", statut: "brouillon" }, false, "Brouillon", undefined],
    [{ type: "avoir", statut: "annulee" }, false, "Annulé", undefined],
    [{ type: "avoir", statut: "envoyee" }, false, "Émis", "violet"],
    [{ type: "devis", statut: "accepte" }, true, "Facturé", "violet"],
    [{ type: "devis", statut: "accepte" }, false, "Accepté", "vert"],
    [{ type: "devis", statut: "envoyee" }, false, "Envoyé", "orange"],
    [{ type: "devis", statut: "refuse" }, false, "Refusé", "rouge"],
    [{ type: "facture", statut: "envoyee", echeance: "2000-01-01" }, false, "En retard", "rouge"],
    [{ type: "facture", statut: "payee" }, false, "Payée", "vert"],
    [{ type: "facture", statut: "inconnu" }, false, "Brouillon", undefined],
  ])("%j facturé=%s → %s", (f, facture, label, ton) => {
    expect(libelleStatut({ echeance: null, ...f }, facture)).toEqual({ label, ton });
  });

  test("dessine le texte dans une pastille", () => {
    render(<BadgeStatut f={{ type: "facture", statut: "payee", echeance: null }} />);
    expect(screen.getByText("Payée").className).toBe("badge ton-vert");
  });
});

describe("document neuf", () => {
  const maintenant = new Date("2026-03-14T10:00:00+01:00");

  test("une facture prend le délai de la firme et une ligne à 20 %", () => {
    const d = documentNeuf("facture", "F2026-004", { delai_paiement: 15, tva_applicable: true }, {}, maintenant);
    expect(d).toMatchObject({
      type: "facture",
      numero: "F2026-004",
      statut: "brouillon",
      date_emission: "2026-03-14",
      echeance: "2026-03-29",
      lignes: [{ designation: "", quantite: 1, prix_ht: 0, tva: 20 }],
      remise: 0,
      nature: "",
      liee_a: null,
    });
  });

  test.each([
    ["délai absent", {}, "2026-04-13"],
    ["délai nul", { delai_paiement: 0 }, "2026-04-13"],
  ])("%s : 30 jours", (_cas, firme, echeance) => {
    expect(documentNeuf("devis", "D1", firme, {}, maintenant).echeance).toBe(echeance);
  });

  test.each([
    ["payée le jour donné", { statut: "payee", payee_le: "2026-03-12", date_emission: "2026-03-12" }, "2026-03-12"],
    ["payée sans jour : le jour de la facture", { statut: "payee", date_emission: "2026-03-11" }, "2026-03-11"],
  ])("une facture ouverte déjà payée (un rendez-vous encaissé) garde son jour de paiement : %s", (_cas, valeurs, jour) => {
    expect(documentNeuf("facture", "F1", {}, valeurs, maintenant).payee_le).toBe(jour);
  });

  test("un avoir n'a pas d'échéance et une firme en franchise met 0 %", () => {
    const d = documentNeuf("avoir", "AV-1", { tva_applicable: false }, {}, maintenant);
    expect(d.echeance).toBeNull();
    expect(d.lignes[0].tva).toBe(0);
  });

  test("les valeurs données remplacent les défauts, sauf les champs du serveur", () => {
    const d = documentNeuf(
      "facture",
      "F1",
      {},
      {
        client_nom: "Lune",
        liee_a: "q1",
        objet: undefined,
        numero: "VOLÉ",
        id: "x",
        total_ttc: 9,
        payee_le: "2026-01-01",
        cree_par: "u",
        entreprise_id: "e",
        modele_id: "m",
        modele_jour: "2026-03-01",
        lien_paiement: "l",
        lien_paiement_id: "i",
        created_at: "c",
        total_ht: 1,
        total_tva: 1,
      },
      maintenant,
    );
    expect(d.client_nom).toBe("Lune");
    expect(d.liee_a).toBe("q1");
    expect(d.objet).toBe("");
    expect(d.numero).toBe("F1");
    for (const cle of [
      "id",
      "total_ttc",
      "payee_le",
      "cree_par",
      "entreprise_id",
      "modele_id",
      "modele_jour",
      "lien_paiement",
      "lien_paiement_id",
      "created_at",
      "total_ht",
      "total_tva",
    ]) {
      expect(d).not.toHaveProperty(cle);
    }
  });
});
