import "../../../tests/fuseauParis";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import type { Entreprise } from "../../../kit/contexte";
import { formaterEuros } from "../../../kit/format";
import type { Reponse } from "../../../tests/baseFactice";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import { FIRME_COMPTA, finir, rendrePageCompta, repartir } from "../../../tests/pageCompta";

const f = () => faux.courant!.etat;
const A_LA_TVA: Entreprise = { ...FIRME_COMPTA, tva_applicable: true, delai_paiement: 30 };
const valeur = (label: string) =>
  screen.getByText(label, { selector: ".stat-label" }).parentElement?.querySelector(".stat-valeur")?.textContent;
const detail = (label: string) => screen.getByText(label, { selector: ".stat-label" }).parentElement?.querySelector(".stat-detail");

const document = (champs: Record<string, unknown>) => ({
  entreprise_id: "e1",
  type: "facture",
  statut: "envoyee",
  date_emission: "2026-03-02",
  echeance: "2026-04-01",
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
const CONTENU = {
  contact_id: null,
  client_nom: "Julie Bernard",
  client_adresse: "3 rue des Lilas",
  client_email: "julie@exemple.test",
  objet: "Forfait entretien",
  note: "",
  lignes: [{ designation: "Entretien", quantite: 2, prix_ht: 40, tva: 20 }],
  remise: 0,
  total_ht: 80,
  total_tva: 16,
  total_ttc: 96,
};
const modele = (champs: Record<string, unknown>) => ({
  id: "m1",
  entreprise_id: "e1",
  nom: "Forfait mensuel",
  type: "facture",
  contenu: CONTENU,
  recurrence: null,
  prochaine: null,
  fin: null,
  actif: true,
  ...champs,
});
const ecrituresModeles = () => f().ecritures.filter((e) => e.table === "factures_modeles");

/**
 * The documents of the firm, and those of the chosen period as the list's view gives them, with what
 * the service works out for each (`vues`, by id: effective status, invoiced quote, newest reminder).
 */
function semer(documents: Record<string, unknown>[], vues: Record<string, Record<string, unknown>> = {}) {
  f().tables.factures = documents;
  f().tables.factures_liste = documents
    .filter((d) => String(d.date_emission) >= "2026-01-01")
    .map((d) => ({ ...d, statut_effectif: d.statut, devis_facture: false, relancee_le: null, ...vues[d.id as string] }));
}

/** What the service sums for the chosen period (1 January – 14 March 2026); the previous one holds nothing. */
let chiffres: Record<string, unknown> = {};

/** The service's answers: the lists' figures, then `autre` for every other function. */
const repondre = (autre: (fonction: string, args: unknown) => Reponse) =>
  f().repondre((fonction, args) =>
    fonction === "compta_documents_chiffres"
      ? { data: (args as { debut: string }).debut === "2026-01-01" ? chiffres : {}, error: null }
      : autre(fonction, args),
  );

beforeEach(() => {
  repartir(f());
  chiffres = {};
  repondre((fonction, args) =>
    fonction === "prochain_numero"
      ? { data: (args as { t: string }).t === "devis" ? "D2026-003" : "F2026-007", error: null }
      : { data: { factures: 1, relances: 0 }, error: null },
  );
});

afterEach(finir);

describe("onglet Factures", () => {
  test("chiffres, factures récurrentes et tableau d'une entreprise à la TVA", async () => {
    semer(
      [
        document({ id: "f1", numero: "F2026-001", statut: "payee", client_nom: "Lune", objet: "Atelier", total_ht: 300, total_ttc: 360 }),
        document({
          id: "f2",
          numero: "F2026-002",
          date_emission: "2026-03-01",
          echeance: "2026-03-10",
          client_nom: "Julie Bernard",
          modele_id: "m1",
          client_email: "julie@exemple.test",
        }),
        document({
          id: "a1",
          numero: "AV-2026-001",
          date_emission: "2026-03-03",
          type: "avoir",
          liee_a: "f1",
          echeance: null,
          total_ht: -100,
          total_ttc: -120,
        }),
        document({ id: "f3", numero: "F2026-003", nature: "acompte", date_emission: "2026-03-05" }),
        document({ id: "f0", numero: "F2025-090", date_emission: "2025-12-01", total_ht: 50, total_ttc: 60, statut: "payee" }),
      ],
      { f2: { statut_effectif: "en_retard", relancee_le: "2026-03-11T09:00:00Z" } },
    );
    f().tables.relances = [
      {
        id: "r1",
        entreprise_id: "e1",
        facture_id: "f2",
        niveau: 0,
        statut: "envoyee",
        prevue_le: "2026-03-10",
        envoyee_le: "2026-03-11T09:00:00Z",
        a: "",
        objet: "",
      },
    ];
    f().tables.factures_modeles = [
      modele({ recurrence: "mensuelle", prochaine: "2026-04-01" }),
      modele({
        id: "m2",
        nom: "Maintenance",
        recurrence: "trimestrielle",
        prochaine: "2026-06-01",
        actif: false,
        contenu: { ...CONTENU, client_nom: "" },
      }),
      modele({ id: "m3", nom: "Simple" }),
    ];
    chiffres = {
      factures: {
        facture: 400,
        n_factures: 3,
        n_avoirs: 1,
        paye: 360,
        n_payees: 1,
        attente: 240,
        n_attente: 2,
        retard: 120,
        n_retard: 1,
        relancees_en_retard: true,
      },
      n_factures_periode: 4,
      factures_existent: true,
    };
    rendrePageCompta("factures", A_LA_TVA);
    await screen.findByText("F2026-002");
    expect(
      f()
        .appels.filter((a) => a.fonction === "compta_documents_chiffres")
        .map((a) => a.args),
    ).toEqual(
      expect.arrayContaining([
        { e: "e1", debut: "2026-01-01", fin: "2026-03-14", ht: true },
        { e: "e1", debut: "2025-01-01", fin: "2025-03-14", ht: true },
      ]),
    );
    expect(valeur("Facturé HT")).toBe(formaterEuros(400));
    expect(screen.getByText("Facturé HT").closest(".stat")?.getAttribute("title")).toMatch(
      /^3 factures − 1 avoir émises sur 1 janv\. – 14 mars 2026/,
    );
    expect(valeur("Payé")).toBe(formaterEuros(360));
    expect(valeur("En attente")).toBe(formaterEuros(240));
    expect(valeur("En retard")).toBe(formaterEuros(120));
    expect(detail("En retard")?.textContent).toBe("1 facture, relancées");
    expect(detail("En retard")?.className).toContain("ton-rouge");

    const carte = screen.getByText("Factures récurrentes").closest(".carte") as HTMLElement;
    expect(within(carte).getByText("Julie Bernard")).toBeTruthy();
    expect(within(carte).getByText("Chaque mois · prochaine en brouillon le 1 avr.")).toBeTruthy();
    expect(within(carte).getByText("Maintenance")).toBeTruthy();
    expect(within(carte).getByText("Chaque trimestre · en pause")).toBeTruthy();
    expect(within(carte).getByText("En pause")).toBeTruthy();
    expect(within(carte).queryByText("Simple")).toBeNull();

    const ligne = (numero: string) => screen.getByText(numero).closest("tr") as HTMLElement;
    expect(within(ligne("F2026-002")).getByText("Récurrente")).toBeTruthy();
    expect(within(ligne("AV-2026-001")).getByText("Avoir")).toBeTruthy();
    expect(within(ligne("F2026-003")).getByText("Acompte")).toBeTruthy();
    const retard = within(ligne("F2026-002")).getByText("10 mars · relancé");
    expect(retard.className).toBe("ton-rouge");
    expect(retard.getAttribute("title")).toBe("Relancé le 11 mars");
    expect(screen.queryByText("F2025-090")).toBeNull();
    expect(screen.getAllByRole("columnheader").map((c) => c.textContent)).toEqual([
      "Numéro",
      "Client",
      "Objet",
      "Date ↓",
      "Échéance",
      "Statut",
      "HT",
      "TTC",
    ]);
    const premieres = () =>
      screen
        .getAllByRole("row")
        .slice(1)
        .map((r) => within(r).getAllByRole("cell")[0].textContent);
    expect(premieres()).toEqual(["F2026-003Acompte", "AV-2026-001Avoir", "F2026-001", "F2026-002Récurrente"]);

    fireEvent.click(screen.getByRole("button", { name: /^En retard/ }));
    await waitFor(() => expect(premieres()).toEqual(["F2026-002Récurrente"]));

    fireEvent.click(within(carte).getByText("Maintenance"));
    const form = within(await screen.findByRole("dialog"));
    expect(form.getByRole("heading", { name: "Modèle" })).toBeTruthy();
    expect((form.getByLabelText("Mettre en pause") as HTMLInputElement).checked).toBe(true);
  });

  test("une entreprise en franchise : pas de colonne HT, « Montant » ; aucune facture sur la période", async () => {
    semer([document({ id: "f0", numero: "F2025-090", date_emission: "2025-12-01" })]);
    chiffres = { n_factures_periode: 0, factures_existent: true };
    rendrePageCompta("factures");
    expect(await screen.findByText("Aucune facture sur 1 janv. – 14 mars 2026")).toBeTruthy();
    expect(valeur("Facturé")).toBe(formaterEuros(0));
  });

  test("première facture : « Depuis un modèle » ouvre le choix, et le modèle choisi ouvre une facture neuve remplie", async () => {
    f().tables.factures_modeles = [
      modele({ recurrence: "mensuelle", prochaine: "2026-04-01" }),
      modele({ id: "d1", nom: "Devis type", type: "devis" }),
    ];
    rendrePageCompta("factures", A_LA_TVA);
    expect(await screen.findByText("Ta première facture")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Depuis un modèle" }));
    const choix = within(await screen.findByRole("dialog"));
    expect(choix.getByRole("heading", { name: "Créer une facture depuis un modèle" })).toBeTruthy();
    expect(choix.queryByText("Devis type")).toBeNull();
    expect(choix.getByText("Julie Bernard · Chaque mois, prochaine le 1 avr.")).toBeTruthy();
    expect(choix.getByText("Récurrente")).toBeTruthy();
    fireEvent.click(choix.getByText("Forfait mensuel"));
    expect(await screen.findByRole("heading", { name: "Facture F2026-007" })).toBeTruthy();
    expect(screen.getByDisplayValue("Julie Bernard")).toBeTruthy();
    expect(screen.getByDisplayValue("Entretien")).toBeTruthy();
  });

  test("sans modèle du type, le choix le dit ; le crayon ouvre le formulaire du modèle", async () => {
    f().tables.factures_modeles = [modele({ id: "d1", nom: "Devis type", type: "devis" })];
    rendrePageCompta("factures");
    fireEvent.click(await screen.findByRole("button", { name: "Plus d'actions" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Depuis un modèle" }));
    expect(await screen.findByText("Aucun modèle pour l'instant")).toBeTruthy();
    expect(screen.getByText("Ouvre une facture que tu refais souvent, puis « Enregistrer comme modèle ».")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Fermer" }));
  });
});

describe("onglet Devis", () => {
  test("entonnoir, taux d'accord, pastille « Facturé » et filtres", async () => {
    semer(
      [
        document({ id: "q1", type: "devis", numero: "D2026-001", statut: "accepte", total_ht: 500, total_ttc: 600 }),
        document({ id: "q2", type: "devis", numero: "D2026-002", statut: "accepte", total_ht: 200, total_ttc: 240 }),
        document({ id: "q3", type: "devis", numero: "D2026-003", statut: "refuse", total_ht: 90, total_ttc: 108 }),
        document({ id: "q4", type: "devis", numero: "D2026-004", statut: "brouillon", total_ht: 10, total_ttc: 12 }),
        document({ id: "f1", numero: "F2026-001", liee_a: "q1", nature: "solde" }),
        document({ id: "f2", numero: "F2026-002", liee_a: "q2", nature: "acompte" }),
      ],
      { q1: { devis_facture: true } },
    );
    chiffres = {
      devis: {
        etapes: {
          brouillon: { n: 1, montant: 10 },
          envoyee: { n: 0, montant: 0 },
          accepte: { n: 1, montant: 200 },
          facture: { n: 1, montant: 500 },
        },
        taux: 67,
        n_refuses: 1,
        refuses: 90,
      },
      n_devis_periode: 4,
      devis_existent: true,
    };
    rendrePageCompta("devis", A_LA_TVA);
    await screen.findByText("D2026-001");
    const etape = (id: string) => window.document.querySelector(`[data-etape="${id}"]`)?.textContent;
    expect(etape("brouillon")).toBe(`Brouillons${formaterEuros(10)}1 devis`);
    expect(etape("envoyee")).toBe(`Envoyés${formaterEuros(0)}0 devis`);
    expect(etape("accepte")).toBe(`Acceptés${formaterEuros(200)}1 devis`);
    expect(etape("facture")).toBe(`Facturés${formaterEuros(500)}1 devis`);
    expect(valeur("Taux d'accord")).toBe("67 %");
    expect(detail("Taux d'accord")?.textContent).toBe(`1 refusé · ${formaterEuros(90)}`);
    expect(within(screen.getByText("D2026-001").closest("tr") as HTMLElement).getByText("Facturé")).toBeTruthy();
    expect(screen.getAllByRole("columnheader").map((c) => c.textContent)).toContain("Valable jusqu'au");
    const premieres = () =>
      screen
        .getAllByRole("row")
        .slice(1)
        .map((r) => within(r).getAllByRole("cell")[0].textContent);
    fireEvent.click(screen.getByRole("button", { name: /^Acceptés/ }));
    await waitFor(() => expect(premieres()).toEqual(["D2026-002"]));
    fireEvent.click(screen.getByRole("button", { name: /^Facturés/ }));
    await waitFor(() => expect(premieres()).toEqual(["D2026-001"]));
  });

  test("aucun devis du tout : « Ton premier devis »", async () => {
    rendrePageCompta("devis");
    expect(await screen.findByText("Ton premier devis")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Créer un devis" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Depuis un modèle" })).toBeNull();
  });
});

describe("formulaire de modèle", () => {
  const ouvrirDepuisEditeur = async (ouvrir: string, entree: string, champs: Record<string, unknown>) => {
    chiffres = { n_factures_periode: 1, n_devis_periode: 1, factures_existent: true, devis_existent: true };
    semer([
      document({
        id: "x1",
        numero: ouvrir === "devis" ? "D2026-001" : "F2026-001",
        client_nom: "Julie Bernard",
        objet: "Forfait entretien",
        lignes: [
          { designation: "Entretien", quantite: 2, prix_ht: 40, tva: 20 },
          { designation: "", quantite: 1, prix_ht: 0, tva: 20 },
        ],
        ...champs,
      }),
    ]);
    rendrePageCompta(ouvrir, A_LA_TVA);
    fireEvent.click(await screen.findByText(ouvrir === "devis" ? "D2026-001" : "F2026-001"));
    const editeur = within(await screen.findByRole("dialog"));
    fireEvent.click(editeur.getByRole("button", { name: "Plus d'actions sur ce document" }));
    fireEvent.click(screen.getByRole("menuitem", { name: entree }));
    await screen.findByRole("heading", { name: "Enregistrer comme modèle" });
    return within(screen.getAllByRole("dialog").at(-1) as HTMLElement);
  };

  // tab, editor entry, what the user changes, the stored row, the toast
  test.each([
    [
      "factures",
      "Enregistrer comme modèle",
      () => {},
      { recurrence: null, prochaine: null, fin: null, type: "facture" },
      "Modèle enregistré",
    ],
    [
      "factures",
      "Rendre récurrente…",
      () => {},
      { recurrence: "mensuelle", prochaine: "2026-04-01", fin: null, type: "facture" },
      "Récurrente : la prochaine facture se crée en brouillon le 1 avr.",
    ],
    [
      "factures",
      "Enregistrer comme modèle",
      (form: ReturnType<typeof within>) => {
        fireEvent.change(form.getByLabelText(/^Facture récurrente/), { target: { value: "annuelle" } });
        fireEvent.change(form.getByLabelText("Prochaine facture le"), { target: { value: "2026-09-15" } });
        fireEvent.change(form.getByLabelText("Jusqu'au (facultatif)"), { target: { value: "2029-09-15" } });
      },
      { recurrence: "annuelle", prochaine: "2026-09-15", fin: "2029-09-15", type: "facture" },
      "Récurrente : la prochaine facture se crée en brouillon le 15 sept.",
    ],
    [
      "factures",
      "Rendre récurrente…",
      (form: ReturnType<typeof within>) => {
        fireEvent.change(form.getByLabelText("Prochaine facture le"), { target: { value: "" } });
      },
      { recurrence: "mensuelle", prochaine: "2026-04-01", fin: null, type: "facture" },
      "Récurrente : la prochaine facture se crée en brouillon le 1 avr.",
    ],
    [
      "devis",
      "Enregistrer comme modèle",
      (form: ReturnType<typeof within>) => {
        expect(form.queryByLabelText(/^Facture récurrente/)).toBeNull();
      },
      { recurrence: null, prochaine: null, fin: null, type: "devis" },
      "Modèle enregistré",
    ],
  ] as const)("onglet %s, « %s »", async (ouvrir, entree, saisir, attendu, annonce) => {
    const form = await ouvrirDepuisEditeur(ouvrir, entree, ouvrir === "devis" ? { type: "devis", statut: "brouillon" } : {});
    expect((form.getByLabelText("Nom du modèle") as HTMLInputElement).value).toBe("Forfait entretien");
    expect(form.getByText("Julie Bernard · 1 ligne").nextElementSibling?.textContent).toBe(formaterEuros(96));
    saisir(form);
    fireEvent.click(form.getByRole("button", { name: "Enregistrer" }));
    expect(await screen.findByText(annonce)).toBeTruthy();
    expect(ecrituresModeles()).toEqual([
      {
        table: "factures_modeles",
        operation: "insert",
        options: undefined,
        valeurs: {
          entreprise_id: "e1",
          nom: "Forfait entretien",
          actif: true,
          ...attendu,
          contenu: { ...CONTENU, contact_id: null, client_adresse: "", client_email: "" },
        },
      },
    ]);
    expect(f().appels.some((a) => a.fonction === "preparer_finances")).toBe(false);
  });

  test("un nom vide empêche d'enregistrer ; une récurrence due aujourd'hui fait sa facture tout de suite", async () => {
    const form = await ouvrirDepuisEditeur("factures", "Rendre récurrente…", {});
    fireEvent.change(form.getByLabelText("Nom du modèle"), { target: { value: "   " } });
    expect((form.getByRole("button", { name: "Enregistrer" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(form.getByLabelText("Nom du modèle"), { target: { value: "  Forfait du mois " } });
    fireEvent.change(form.getByLabelText("Prochaine facture le"), { target: { value: "2026-03-14" } });
    fireEvent.click(form.getByRole("button", { name: "Enregistrer" }));
    expect(await screen.findByText("Récurrente : la prochaine facture se crée en brouillon le 14 mars")).toBeTruthy();
    expect(ecrituresModeles()[0].valeurs).toMatchObject({ nom: "Forfait du mois", prochaine: "2026-03-14" });
    expect(f().appels.filter((a) => a.fonction === "preparer_finances")).toEqual([{ fonction: "preparer_finances", args: { e: "e1" } }]);
  });

  test("la facture d'un modèle refusée par le serveur est dite, le modèle reste enregistré et le formulaire ouvert", async () => {
    repondre(() => ({
      data: {
        factures: 0,
        relances: 0,
        erreurs: [{ modele: "Forfait entretien", erreur: "Ligne 1 : la quantité doit être un nombre positif." }],
      },
      error: null,
    }));
    const form = await ouvrirDepuisEditeur("factures", "Rendre récurrente…", {});
    fireEvent.change(form.getByLabelText("Prochaine facture le"), { target: { value: "2026-03-01" } });
    fireEvent.click(form.getByRole("button", { name: "Enregistrer" }));
    expect((await form.findByRole("alert")).textContent).toBe(
      "Modèle enregistré, mais sa facture n'a pas pu être créée : Ligne 1 : la quantité doit être un nombre positif.",
    );
    expect(form.getByRole("heading", { name: "Enregistrer comme modèle" })).toBeTruthy();
  });

  test("un modèle enregistré : mise en pause, puis suppression après confirmation ; une erreur du service est montrée", async () => {
    f().tables.factures_modeles = [modele({ recurrence: "mensuelle", prochaine: "2026-04-01" })];
    rendrePageCompta("factures", A_LA_TVA);
    fireEvent.click(await screen.findByText("Chaque mois · prochaine en brouillon le 1 avr."));
    let form = within(await screen.findByRole("dialog"));
    fireEvent.click(form.getByLabelText("Mettre en pause"));
    fireEvent.click(form.getByRole("button", { name: "Enregistrer" }));
    await waitFor(() => expect(ecrituresModeles().map((e) => e.operation)).toEqual(["update"]));
    expect(ecrituresModeles()[0].valeurs).toMatchObject({ actif: false, recurrence: "mensuelle", prochaine: "2026-04-01" });

    const demande = vi.spyOn(window, "confirm").mockReturnValue(true);
    fireEvent.click(await screen.findByText("Chaque mois · en pause"));
    form = within(await screen.findByRole("dialog"));
    fireEvent.click(form.getByRole("button", { name: "Supprimer" }));
    await waitFor(() => expect(ecrituresModeles().map((e) => e.operation)).toEqual(["update", "delete"]));
    expect(demande).toHaveBeenCalledWith("Supprimer ce modèle ? Les factures déjà créées restent.");
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    demande.mockRestore();
  });
});
