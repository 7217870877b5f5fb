import "../../../tests/fuseauParis";
import { describe, expect, test } from "vitest";
import type { DocumentVente } from "../../../ventes/documents";
import type { Relance } from "../../../donnees";
import { chiffresFactures, derniereRelance, devisFactures, entonnoirDevis, etapeDevis } from "./chiffres";

const AUJOURDHUI = "2026-03-14";
let n = 0;
const doc = (champs: Partial<DocumentVente>): DocumentVente => ({
  id: `d${++n}`,
  type: "facture",
  numero: `F2026-${n}`,
  statut: "envoyee",
  date_emission: "2026-03-01",
  echeance: "2026-03-31",
  lignes: [],
  remise: 0,
  client_nom: "",
  client_adresse: "",
  client_email: "",
  objet: "",
  note: "",
  nature: "",
  liee_a: null,
  total_ht: 100,
  total_tva: 20,
  total_ttc: 120,
  ...champs,
});
const relance = (facture_id: string, statut: string, envoyee_le: string | null): Relance => ({
  id: `r${++n}`,
  facture_id,
  niveau: 0,
  statut,
  prevue_le: "2026-03-01",
  envoyee_le,
  a: "",
  objet: "",
});

describe("chiffres de l'onglet Factures", () => {
  test("un avoir de −100 sur la période baisse « Facturé » de 100 ; les brouillons ne comptent pas, une facture annulée reste émise", () => {
    const payee = doc({ statut: "payee", total_ht: 300, total_ttc: 360 });
    const attente = doc({ total_ht: 200.1, total_ttc: 240.12 });
    const liste = [payee, attente, doc({ statut: "brouillon" }), doc({ statut: "annulee" })];
    const avoir = doc({ type: "avoir", statut: "envoyee", liee_a: attente.id!, total_ht: -100, total_ttc: -120, echeance: null });
    const sans = chiffresFactures(liste, liste, [], true, AUJOURDHUI);
    const avec = chiffresFactures([...liste, avoir], [...liste, avoir], [], true, AUJOURDHUI);
    expect(sans.facture).toBe(600.1);
    expect(avec.facture).toBe(500.1);
    expect([avec.nFactures, avec.nAvoirs]).toEqual([3, 1]);
    // not VAT-liable: amounts all taxes included
    expect(chiffresFactures([...liste, avoir], [...liste, avoir], [], false, AUJOURDHUI).facture).toBe(600.12);
    expect([avec.paye, avec.nPayees]).toEqual([360, 1]);
    expect([avec.attente, avec.nAttente]).toEqual([120.12, 1]);
  });

  test("une facture annulée par son avoir reste dans « Facturé » : la paire s'annule au lieu de baisser le chiffre", () => {
    const annulee = doc({ statut: "annulee" });
    const avoir = doc({ type: "avoir", statut: "envoyee", liee_a: annulee.id!, total_ht: -100, total_ttc: -120, echeance: null });
    const payee = doc({ statut: "payee", total_ht: 50, total_ttc: 60 });
    const c = chiffresFactures([annulee, avoir, payee], [annulee, avoir, payee], [], true, AUJOURDHUI);
    expect([c.facture, c.nFactures, c.nAvoirs]).toEqual([50, 2, 1]);
  });

  // due dates and reminders → late amount, count, "relancées"
  test.each([
    ["rien en retard", [["2026-03-14", null]], 0, 0, false],
    ["échue hier", [["2026-03-13", null]], 120, 1, false],
    ["échue et relancée", [["2026-03-13", "envoyee"]], 120, 1, true],
    [
      "une relance seulement prévue ne compte pas",
      [
        ["2026-03-10", "a_envoyer"],
        ["2026-03-01", null],
      ],
      240,
      2,
      false,
    ],
  ] as const)("en retard : %s", (_cas, factures, montant, nombre, relancees) => {
    const liste = factures.map(([echeance]) => doc({ echeance }));
    const relances = factures.flatMap(([, statut], i) =>
      statut ? [relance(liste[i].id!, statut, statut === "envoyee" ? "2026-03-13T09:00:00Z" : null)] : [],
    );
    const c = chiffresFactures(liste, liste, relances, true, AUJOURDHUI);
    expect([c.retard, c.nRetard, c.relanceesEnRetard]).toEqual([montant, nombre, relancees]);
  });

  test("la dernière relance envoyée d'une facture se compare en instants", () => {
    const f = doc({});
    const relances = [
      relance(f.id!, "envoyee", "2026-03-10T23:30:00+00:00"),
      relance(f.id!, "envoyee", "2026-03-11T00:10:00+01:00"),
      relance(f.id!, "a_envoyer", null),
      relance("autre", "envoyee", "2026-03-12T08:00:00Z"),
    ];
    expect(derniereRelance(f, relances)).toBe("2026-03-10T23:30:00+00:00");
    expect(derniereRelance(doc({}), relances)).toBeNull();
  });
});

describe("entonnoir des devis", () => {
  test("un devis accepté avec seulement un acompte reste « Accepté » ; avec la facture de solde il est « Facturé »", () => {
    const devis = doc({ type: "devis", statut: "accepte" });
    const acompte = doc({ nature: "acompte", liee_a: devis.id! });
    expect(etapeDevis(devis, devisFactures([devis, acompte]))).toBe("accepte");
    const solde = doc({ nature: "solde", liee_a: devis.id! });
    expect(etapeDevis(devis, devisFactures([devis, acompte, solde]))).toBe("facture");
    const annulee = doc({ statut: "annulee", liee_a: devis.id! });
    expect(etapeDevis(devis, devisFactures([devis, annulee]))).toBe("accepte");
  });

  test("3 acceptés (dont un facturé) et 1 refusé donnent 75 %", () => {
    const acceptes = [1, 2, 3].map(() => doc({ type: "devis", statut: "accepte", total_ht: 100 }));
    const refuse = doc({ type: "devis", statut: "refuse", total_ht: 40, total_ttc: 48 });
    const facture = doc({ liee_a: acceptes[0].id! });
    const liste = [
      ...acceptes,
      refuse,
      doc({ type: "devis", statut: "brouillon", total_ht: 10 }),
      doc({ type: "devis", statut: "envoyee", total_ht: 20.05 }),
    ];
    const e = entonnoirDevis(liste, devisFactures([...liste, facture]), true);
    expect(e.taux).toBe(75);
    expect(e.etapes).toEqual({
      brouillon: { n: 1, montant: 10 },
      envoyee: { n: 1, montant: 20.05 },
      accepte: { n: 2, montant: 200 },
      facture: { n: 1, montant: 100 },
    });
    expect([e.nRefuses, e.refuses]).toEqual([1, 40]);
    expect(entonnoirDevis(liste, new Set(), false).refuses).toBe(48);
  });

  test.each([
    ["aucun devis décidé", [], null],
    ["deux acceptés sur trois", ["accepte", "accepte", "refuse"], 67],
    ["un sur trois", ["accepte", "refuse", "refuse"], 33],
  ] as const)("taux d'accord : %s", (_cas, statuts, taux) => {
    expect(
      entonnoirDevis(
        statuts.map((statut) => doc({ type: "devis", statut })),
        new Set(),
        true,
      ).taux,
    ).toBe(taux);
  });
});
