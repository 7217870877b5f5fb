import "../../tests/fuseauParis";
import { describe, expect, test } from "vitest";
import { figuresRecues } from "./ListeRecues";
import { groupesFournisseurs } from "./FournisseursRecues";
import { alertesRecue, etatRecue, joursRetard, type Edition } from "./recues";
import { normaliserFournisseur } from "../partages/recues";
import type { FactureRecue } from "../../donnees/lignes";

const MAINTENANT = new Date(2026, 11, 16, 10).getTime();

function facture(champs: Partial<FactureRecue> = {}): FactureRecue {
  return {
    id: crypto.randomUUID(),
    entreprise_id: "e",
    type_document: "facture",
    fournisseur_nom: "Huiles du Sud",
    fournisseur_siren: "",
    fournisseur_siret: "",
    fournisseur_tva: "",
    fournisseur_id: null,
    numero: "HS-1",
    date_facture: "2026-12-01",
    echeance: "2026-12-31",
    devise: "EUR",
    montant_ht: 100,
    tva: 20,
    montant_ttc: 120,
    iban: "",
    bic: "",
    categorie: "Autre",
    libelle: "",
    note: "",
    format: "facturx",
    profil: "",
    lu_auto: true,
    source: "depot",
    fichier: null,
    fichier_nom: "",
    empreinte: null,
    donnees: null,
    statut: "a_verifier",
    motif: "",
    payee_le: null,
    depense_id: null,
    historique: [],
    cree_par: null,
    created_at: "2026-12-02T09:00:00Z",
    ...champs,
  };
}

const edition = (f: FactureRecue, champs: Partial<Edition> = {}): Edition => ({
  fournisseur_nom: f.fournisseur_nom,
  fournisseur_siren: f.fournisseur_siren,
  fournisseur_tva: f.fournisseur_tva,
  numero: f.numero,
  type_document: f.type_document,
  date_facture: f.date_facture ?? "",
  echeance: f.echeance ?? "",
  montant_ht: String(f.montant_ht),
  tva: String(f.tva),
  montant_ttc: String(f.montant_ttc),
  iban: f.iban,
  categorie: f.categorie,
  libelle: f.libelle,
  note: f.note,
  ...champs,
});

const IBAN_A = "FR7630006000011234567890189";
const IBAN_B = "DE89370400440532013000";

describe("alertes du tiroir", () => {
  const precedente = facture({ numero: "HS-0", iban: IBAN_A, date_facture: "2026-10-05" });
  test.each<[string, Partial<FactureRecue>, Partial<Edition>, FactureRecue[], boolean, string[]]>([
    ["rien à signaler", {}, {}, [], true, []],
    [
      "IBAN valide mais différent de la facture précédente",
      {},
      { iban: IBAN_B },
      [precedente],
      true,
      [
        "L'IBAN n'est pas celui de la facture HS-0 du 5 oct. Appelle le fournisseur à un numéro que " +
          "tu connais avant de payer : c'est une arnaque fréquente.",
      ],
    ],
    ["IBAN mal tapé", {}, { iban: "FR76 3000 6000 0112 3456 7890 188" }, [], true, ["Cet IBAN n'est pas valide (erreur de frappe ?)."]],
    ["SIREN faux", {}, { fournisseur_siren: "732 829 321" }, [], true, ["Le SIREN ne semble pas valide (9 chiffres attendus)."]],
    [
      "même numéro déjà reçu",
      {},
      { numero: " hs-0 " },
      [precedente],
      true,
      ["Même numéro qu'une facture déjà reçue le 2 déc. : elle a peut-être été envoyée deux fois."],
    ],
    ["écart de 0,01 € toléré", {}, { montant_ttc: "120,01" }, [], true, []],
    ["écart de 0,05 €", {}, { montant_ttc: "120,05" }, [], true, ["HT + TVA ne fait pas le TTC (écart de 0,05\u00a0€)."]],
    ["échéance passée", {}, { echeance: "2026-12-13" }, [], true, ["Échéance passée depuis 3 jours."]],
    ["échéance passée d'un jour", {}, { echeance: "2026-12-15" }, [], true, ["Échéance passée depuis 1 jour."]],
    [
      "PDF sans données",
      { lu_auto: false, format: "pdf" },
      {},
      [],
      true,
      ["PDF sans données lisibles : vérifie et complète les champs à partir de l'aperçu."],
    ],
    ["TVA non récupérée", {}, {}, [], false, ["Ton entreprise ne récupère pas la TVA : la dépense comptera le montant TTC."]],
    ["TVA non récupérée, facture validée", { statut: "validee" }, {}, [], false, []],
    [
      "une facture refusée du fournisseur ne compte pas",
      {},
      { iban: IBAN_B, numero: "HS-0" },
      [{ ...precedente, statut: "refusee" }],
      true,
      [],
    ],
  ])("%s", (_cas, champs, edite, autres, tvaRecuperee, attendu) => {
    const f = facture(champs);
    expect(alertesRecue(f, edition(f, edite), [f, ...autres], tvaRecuperee, MAINTENANT).map((a) => a.texte)).toEqual(attendu);
  });

  test("l'ordre et les tons", () => {
    const f = facture();
    const alertes = alertesRecue(
      f,
      edition(f, { iban: "FR00", fournisseur_siren: "1", montant_ttc: "200", echeance: "2026-12-01" }),
      [f],
      true,
      MAINTENANT,
    );
    expect(alertes.map((a) => a.ton)).toEqual(["rouge", "orange", "orange", "rouge"]);
  });
});

describe("valeurs de la page", () => {
  test.each([
    ["Société Générale (exemple fictif)", "societe generale"],
    ["  L'Atelier — Émile & Cie ", "l atelier emile cie"],
  ])("fournisseur normalisé %j", (nom, attendu) => {
    expect(normaliserFournisseur(nom)).toBe(attendu);
  });

  test.each<[Partial<FactureRecue>, string, string | undefined]>([
    [{ statut: "payee" }, "Payée", "vert"],
    [{ echeance: "2026-12-10" }, "À vérifier · en retard", "rouge"],
    [{ echeance: "2026-12-10", statut: "validee" }, "En retard", "rouge"],
    [{}, "À vérifier", "accent"],
    [{ statut: "litige" }, "En litige", "orange"],
    [{ statut: "refusee", echeance: "2026-12-10" }, "Refusée", undefined],
  ])("état %j", (champs, texte, ton) => {
    expect(etatRecue(facture(champs), "2026-12-16")).toEqual({ texte, ...(ton ? { ton } : {}) });
  });

  test("jours de retard comptés depuis la fin du jour d'échéance", () => {
    expect(joursRetard({ echeance: "2026-12-16" }, MAINTENANT)).toBe(0);
    expect(joursRetard({ echeance: "2026-12-09" }, MAINTENANT)).toBe(7);
    expect(joursRetard({ echeance: null }, MAINTENANT)).toBe(0);
  });

  test("un avoir de 120 € et une facture de 200 € à payer : 80 € à payer chez ce fournisseur; deux IBAN comptés", () => {
    const [g] = groupesFournisseurs(
      [
        facture({ type_document: "avoir", montant_ttc: 120, iban: IBAN_A }),
        facture({ montant_ttc: 200, iban: IBAN_B.toLowerCase() }),
        facture({ statut: "refusee", montant_ttc: 999 }),
      ],
      "2026-12-16",
    );
    expect(g.aPayer).toBe(80);
    expect(g.ibans).toEqual([IBAN_A, IBAN_B]);
    expect(g.factures).toHaveLength(2);
  });

  test("chiffres de la liste", () => {
    const figures = figuresRecues(
      [
        facture({ montant_ttc: 120, echeance: "2026-12-20" }),
        facture({ statut: "validee", montant_ttc: 80, echeance: "2026-12-10" }),
        facture({ statut: "payee", montant_ttc: 50, payee_le: "2026-12-03" }),
        facture({ statut: "litige", montant_ttc: 10 }),
      ],
      "2026-12-16",
    );
    expect(figures.map((f) => [f.label, f.valeur, f.detail, f.ton])).toEqual([
      ["À vérifier", "1", "120,00\u00a0€", "orange"],
      ["À payer", "200,00\u00a0€", "2 factures · 1 sous 7 jours", undefined],
      ["En retard", "80,00\u00a0€", "1 échéance passée", "rouge"],
      ["Payé ce mois", "50,00\u00a0€", "1 facture · 1 en litige", "vert"],
    ]);
  });
});
