import "../tests/fuseauParis";
import { describe, expect, test } from "vitest";
import { debutAnneeFiscaleApple, libelleVersement, moisFiscalApple, moisGooglePlay, versementsAttendus } from "./encaissements";
import type { Vente } from "../donnees/lignes";
import type { DocumentVente } from "./documents";

const vente = (id: string, source: string, date: string, net: number, details: Record<string, unknown> = {}): Vente => ({
  id,
  source,
  date,
  libelle: id,
  brut: net,
  tva: 0,
  frais: 0,
  net,
  details,
});
const facture = (champs: Partial<DocumentVente>) =>
  ({
    type: "facture",
    numero: "F1",
    statut: "envoyee",
    date_emission: "2026-01-10",
    echeance: null,
    client_nom: "Lune",
    total_ttc: 120,
    ...champs,
  }) as DocumentVente;

describe("calendrier de l'App Store", () => {
  test.each([
    [2025, "2025-09-28"],
    [2024, "2024-09-29"],
    [2026, "2026-09-27"],
    [2023, "2023-10-01"],
  ])("l'année fiscale %i commence le %s", (annee, jour) => {
    expect(debutAnneeFiscaleApple(annee)).toBe(jour);
  });

  test.each([
    ["2025-10-05T10:00:00Z", { cle: "apple:2025-10", titre: "octobre 2025", debut: "2025-09-28", fin: "2025-11-01" }, "2025-12-04"],
    ["2025-09-27T10:00:00Z", { cle: "apple:2025-09", titre: "septembre 2025", debut: "2025-08-31", fin: "2025-09-27" }, "2025-10-30"],
    // 2022-09-25 to 2023-09-30 is a year of 53 weeks: its September has five
    ["2023-09-30T10:00:00Z", { cle: "apple:2023-09", titre: "septembre 2023", debut: "2023-08-27", fin: "2023-09-30" }, "2023-11-02"],
    ["2026-01-15T10:00:00Z", { cle: "apple:2026-01", titre: "janvier 2026", debut: "2025-12-28", fin: "2026-01-31" }, "2026-03-05"],
  ])("une vente du %s", (date, attendu, prevu) => {
    const m = moisFiscalApple(date);
    expect({ cle: m.cle, titre: m.titre, debut: m.debut, fin: m.fin }).toEqual(attendu);
    expect(m.prevu.toLocaleDateString("sv-SE")).toBe(prevu);
    expect(m.prevu.getHours()).toBe(12);
  });

  test("Google Play : le mois civil, payé le 15 du mois suivant", () => {
    const m = moisGooglePlay("2026-12-31T23:30:00Z");
    expect({ ...m, prevu: m.prevu.toLocaleDateString("sv-SE") }).toEqual({
      cle: "google:2027-01",
      titre: "janvier 2027",
      debut: "2027-01-01",
      fin: "2027-01-31",
      prevu: "2027-02-15",
    });
  });
});

describe("versements attendus", () => {
  const maintenant = new Date(2026, 2, 14, 10);
  test("mois des stores, commissions Impact en attente et annoncées, factures envoyées, reçus et écarts", () => {
    const ventes = [
      vente("a1", "brenmoorplus_apple", "2026-01-15T10:00:00Z", 60),
      vente("a2", "brenmoorplus_apple", "2026-01-20T10:00:00Z", 40),
      vente("g1", "brenmoorplus_google", "2026-02-03T10:00:00Z", 10),
      vente("i1", "impact", "2026-02-01T10:00:00Z", 80),
      vente("i2", "impact", "2026-02-02T10:00:00Z", 20, { paye: true }),
      vente("c1", "caisse", "2026-02-02T10:00:00Z", 500),
    ];
    const recus = [
      { cle: "apple:2026-01", recu_le: "2026-03-05", montant: 97.4 },
      { cle: "impact:2026-03-01", recu_le: "2026-03-01", montant: 30, note: "Ticketmaster" },
    ];
    const prevus = [
      { source: "impact", date: "2026-03-20", montant: 25, libelle: "Ticketnet Ticketmaster France" },
      { source: "autre", date: "2026-03-20", montant: 99 },
    ];
    const liste = versementsAttendus(
      ventes,
      recus,
      [facture({ id: "f1", echeance: "2026-02-09" }), facture({ id: "f2", statut: "payee" })],
      prevus,
      maintenant,
    );
    const vue = liste.map((e) => [e.cle, e.titre, e.estime, e.nb, e.recu ? e.ecart : null]);
    expect(vue).toEqual([
      ["facture:f2", "Facture F1", 120, 1, 0],
      ["facture:f1", "Facture F1", 120, 1, null],
      ["impact:2026-03-01", "Impact · versement", 30, 0, 0],
      ["apple:2026-01", "App Store · ventes de janvier 2026", 100, 2, -2.6],
      ["google:2026-02", "Google Play · ventes de février 2026", 10, 1, null],
      ["impact:2026-03-20", "Impact · paiement annoncé", 25, 1, null],
      ["impact:en-attente", "Impact · commissions billets", 25, 1, null],
    ]);
    expect(liste.find((e) => e.cle === "impact:2026-03-20")?.detail).toBe("Ticketmaster France");
    // a paid invoice is received on its payment day (here its issue day, having none)
    expect(liste.find((e) => e.cle === "facture:f2")?.recu).toEqual({ cle: "facture:f2", recu_le: "2026-01-10", montant: 120 });
  });

  test("99,995 reçus contre 100 estimés : pas d'écart", () => {
    const [e] = versementsAttendus(
      [vente("a", "brenmoorplus_apple", "2026-01-15T10:00:00Z", 100)],
      [{ cle: "apple:2026-01", recu_le: "2026-03-05", montant: 99.995 }],
      [],
      [],
      maintenant,
    );
    expect(e.ecart).toBe(0);
  });
});

describe("libellés des versements", () => {
  test.each([
    ["apple:2025-10", "App Store · ventes de octobre 2025"],
    ["google:2026-01", "Google Play · ventes de janvier 2026"],
    ["impact:2026-03-01", "Impact · commissions billets"],
    ["autre", "autre"],
  ])("libellé de %s", (cle, libelle) => {
    expect(libelleVersement(cle)).toBe(libelle);
  });
});
