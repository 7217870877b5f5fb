import "../../../tests/fuseauParis";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { fireEvent, screen, waitFor, within } from "@testing-library/react";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

const csv = vi.hoisted(() => ({ exporterCsv: vi.fn(async () => "/tmp/banque.csv" as string | null) }));
vi.mock("../../../pdf/csv", async (original) => ({
  ...(await original<typeof import("../../../pdf/csv")>()),
  exporterCsv: csv.exporterCsv,
}));

import { finir, rendrePageCompta, repartir } from "../../../tests/pageCompta";

const f = () => faux.courant!.etat;
const espaces = (t: string) => t.replace(/[\u202f\u00a0]/g, " ");
const texte = (attendu: string) => (_: string, el: Element | null) =>
  !!el && el.children.length === 0 && espaces(el.textContent ?? "") === attendu;

const facture = (id: string, total: number, champs: Record<string, unknown> = {}) => ({
  id,
  entreprise_id: "e1",
  type: "facture",
  numero: `F2026-${id}`,
  statut: "envoyee",
  date_emission: "2026-03-02",
  echeance: "2026-04-01",
  client_nom: "Marie Dubois",
  total_ttc: total,
  lignes: [],
  ...champs,
});
const mouvement = (id: string, montant: number, champs: Record<string, unknown> = {}) => ({
  id,
  entreprise_id: "e1",
  date: "2026-03-10T09:00:00+00:00",
  libelle: `VIR ${id}`,
  contrepartie: null,
  categorie: null,
  montant,
  details: {},
  facture_id: null,
  depense_id: null,
  ignore: false,
  a_paye: false,
  created_at: "2026-03-10T10:00:00Z",
  ...champs,
});

beforeEach(() => {
  repartir(f());
  f().tables.connexions = [{ type: "qonto", etat: "connecte", compte: "Pelvarin SAS" }];
});
afterEach(finir);

describe("l'onglet Banque", () => {
  test("le solde, les entrées et sorties, ce qui reste à rapprocher, et une pastille par mouvement", async () => {
    f().tables.banque_mouvements = [
      mouvement("a", 1200, {
        date: "2026-03-02T09:00:00+00:00",
        contrepartie: "Marie Dubois",
        details: { solde_compte: 2200, type: "income" },
      }),
      mouvement("b", -54.9, {
        date: "2026-03-05T09:00:00+00:00",
        libelle: "CB HUILES",
        details: { solde_compte: 2145.1 },
        depense_id: "d1",
      }),
      mouvement("c", -200, { date: "2026-03-08T09:00:00+00:00", libelle: "VIR INTERNE", details: { type: "transfer" }, ignore: true }),
      mouvement("old", 80, { date: "2025-11-08T09:00:00+00:00", libelle: "VIR ANCIEN" }),
    ];
    f().tables.depenses = [
      { id: "d1", entreprise_id: "e1", date: "2026-03-04", libelle: "Huiles essentielles du Sud de la France", montant_ttc: 54.9 },
    ];
    rendrePageCompta("banque");
    await screen.findByText("Solde du compte", { selector: ".stat-label" });
    const chiffre = (label: string) => screen.getByText(label, { selector: ".stat-label" }).closest(".stat") as HTMLElement;
    expect(espaces(chiffre("Solde du compte").textContent ?? "")).toBe("Solde du compte2 145,10 €au 5 mars");
    expect(espaces(within(chiffre("Entrées")).getByText(/€/).textContent ?? "")).toBe("1 200,00 €");
    expect(espaces(within(chiffre("Sorties")).getByText(/€/).textContent ?? "")).toBe("254,90 €");
    expect(chiffre("À rapprocher").textContent).toBe("À rapprocher1sans facture ni dépense");
    expect(screen.getByText("Dépense Huiles essentielles d…")).toBeTruthy();
    expect(screen.getByText("Ignoré")).toBeTruthy();
    expect(screen.getByText("À rapprocher", { selector: ".badge" })).toBeTruthy();
    expect(screen.queryByText("VIR ANCIEN"), "a movement outside the period is not listed").toBeNull();
    expect(screen.getByText(texte("+ 1 200,00 €"))).toBeTruthy();
    expect(screen.getByText(texte("− 54,90 €"))).toBeTruthy();
    expect(screen.getByText("Prévision à 30 jours")).toBeTruthy();
  });

  test(
    "un crédit de 100,00 € : 100,01 € exact, 104,00 € avec son écart, 106,00 € absent ; lier " + "paie la facture au jour du mouvement",
    async () => {
      f().tables.banque_mouvements = [mouvement("m", 100, { contrepartie: "Marie Dubois" })];
      f().tables.factures = [facture("001", 100.01), facture("002", 104), facture("003", 106)];
      rendrePageCompta("banque");
      fireEvent.click(await screen.findByText("Marie Dubois"));
      const tiroir = within(await screen.findByRole("dialog"));
      tiroir.getByText("Factures qui correspondent");
      const candidat = (numero: string) => tiroir.getByText(`${numero} · Marie Dubois`).closest("li") as HTMLElement;
      expect(within(candidat("F2026-001")).getByText("Montant exact")).toBeTruthy();
      expect(espaces(within(candidat("F2026-002")).getByText(/^Écart/).textContent ?? "")).toBe("Écart + 4,00 €");
      expect(tiroir.queryByText("F2026-003 · Marie Dubois")).toBeNull();
      expect(
        tiroir.getByRole("option", { name: /^F2026-003 · Marie Dubois · 106,00/ }),
        "offered in the list of other invoices",
      ).toBeTruthy();

      fireEvent.click(within(candidat("F2026-001")).getByRole("button", { name: "Lier" }));
      await screen.findByText("Facture F2026-001 payée et rapprochée");
      const mises = f()
        .ecritures.filter((e) => e.operation === "update")
        .map((e) => [e.table, e.valeurs]);
      expect(mises).toEqual([
        ["banque_mouvements", { facture_id: "001", depense_id: null, ignore: false, a_paye: true }],
        ["factures", { statut: "payee", payee_le: "2026-03-10" }],
      ]);
      expect(f().appels.map((a) => [a.fonction, a.args])).toContainEqual(["sortir_stock_facture", { e: "e1", f: "001" }]);
    },
  );

  test("annuler le lien d'une facture payée par ce lien la remet en attente ; payée autrement, elle reste payée", async () => {
    f().tables.banque_mouvements = [
      mouvement("m1", 90, { contrepartie: "Léa Martin", facture_id: "001", a_paye: true }),
      mouvement("m2", 60, { contrepartie: "Hugo Roy", facture_id: "002", a_paye: false }),
    ];
    f().tables.factures = [
      facture("001", 90, { statut: "payee", payee_le: "2026-03-10" }),
      facture("002", 60, { statut: "payee", payee_le: "2026-03-01" }),
    ];
    rendrePageCompta("banque");
    fireEvent.click(await screen.findByText("Léa Martin"));
    fireEvent.click(within(await screen.findByRole("dialog")).getByRole("button", { name: "Annuler le rapprochement" }));
    await screen.findByText("Rapprochement annulé, F2026-001 repasse en attente");
    fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Fermer" }));
    fireEvent.click(await screen.findByText("Hugo Roy"));
    fireEvent.click(within(await screen.findByRole("dialog")).getByRole("button", { name: "Annuler le rapprochement" }));
    await screen.findByText("Rapprochement annulé");
    const mises = f()
      .ecritures.filter((e) => e.operation === "update")
      .map((e) => [e.table, e.valeurs]);
    const delie = { facture_id: null, depense_id: null, ignore: false, a_paye: false };
    expect(mises).toEqual([
      ["banque_mouvements", delie],
      ["factures", { statut: "envoyee", payee_le: null }],
      ["banque_mouvements", delie],
    ]);
  });

  test.each([
    ["envoyée, à échéance plus tard", { statut: "envoyee", echeance: "2099-01-01" }, "Envoyée"],
    ["envoyée, échéance passée", { statut: "envoyee", echeance: "2026-03-01" }, "En retard"],
    ["payée", { statut: "payee", payee_le: "2026-03-10" }, "Payée"],
  ])("le tiroir d'un mouvement rapproché montre la pastille de statut de sa facture : %s", async (_, champs, pastille) => {
    f().tables.banque_mouvements = [mouvement("m1", 90, { contrepartie: "Léa Martin", facture_id: "001" })];
    f().tables.factures = [facture("001", 90, champs)];
    rendrePageCompta("banque");
    fireEvent.click(await screen.findByText("Léa Martin"));
    const carte = (await within(await screen.findByRole("dialog")).findAllByText("Facture F2026-001"))
      .map((e) => e.closest("button"))
      .find(Boolean) as HTMLElement;
    expect(within(carte).getByText(pastille)).toBeTruthy();
  });

  test.each([
    [
      "deux crédits de 50,00 € pour une facture de 50,00 € : aucun lien",
      [mouvement("m1", 50), mouvement("m2", 50)],
      [facture("001", 50)],
      "Aucune correspondance exacte et sûre à lier",
      0,
    ],
    [
      "un crédit pour deux factures de 50,00 € : aucun lien",
      [mouvement("m1", 50)],
      [facture("001", 50), facture("002", 50)],
      "Aucune correspondance exacte et sûre à lier",
      0,
    ],
    [
      "deux paires sûres",
      [mouvement("m1", 50), mouvement("m2", 70)],
      [facture("001", 50), facture("002", 70)],
      "2 mouvements rapprochés",
      2,
    ],
  ])("tout rapprocher automatiquement : %s", async (_, mouvements, factures, message, liens) => {
    f().tables.banque_mouvements = mouvements;
    f().tables.factures = factures;
    rendrePageCompta("banque");
    await screen.findByText("VIR m1");
    fireEvent.click(screen.getByRole("button", { name: "Plus d'actions" }));
    fireEvent.click(await screen.findByRole("menuitem", { name: "Tout rapprocher automatiquement" }));
    await screen.findByText(message);
    expect(f().ecritures.filter((e) => e.table === "banque_mouvements").length).toBe(liens);
  });

  test.each([
    [
      "la banque refuse",
      {
        data: { qonto: { erreur: "La banque a envoyé des mouvements sans leur solde : rien n'a été importé, réessaie dans un moment." } },
        error: null,
      },
      "La banque a envoyé des mouvements sans leur solde : rien n'a été importé, réessaie dans un moment.",
    ],
    ["la banque répond", { data: { qonto: 12 }, error: null }, "Banque à jour"],
  ])("synchroniser : %s", async (_, reponse, message) => {
    f().tables.banque_mouvements = [mouvement("m1", 50)];
    f().repondre((fonction) => (fonction === "fonctions/connexions" ? reponse : { data: null, error: null }));
    rendrePageCompta("banque");
    fireEvent.click(await screen.findByRole("button", { name: "Synchroniser" }));
    await screen.findByText(message);
    expect(f().appels.find((a) => a.fonction === "fonctions/connexions")?.args).toEqual({
      action: "synchroniser",
      entreprise: "e1",
      type: "qonto",
    });
    await waitFor(() => expect(screen.getByRole("button", { name: "Synchroniser" }).hasAttribute("disabled")).toBe(false));
  });

  test("sans banque connectée ni mouvement : l'invitation à connecter sa banque", async () => {
    f().tables.connexions = [];
    f().tables.banque_mouvements = [];
    rendrePageCompta("banque");
    await screen.findByText("Connecte ta banque");
    expect(
      screen.getByText("Tes mouvements Qonto arrivent ici tout seuls, et se rapprochent de tes factures et de tes dépenses."),
    ).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Synchroniser" })).toBeNull();
  });

  test("« Créer une dépense » ouvre le formulaire rempli depuis le débit", async () => {
    f().tables.banque_mouvements = [
      mouvement("m1", -54.9, { libelle: "CB HUILES DU SUD", contrepartie: "Huiles du Sud", categorie: "Achats" }),
    ];
    rendrePageCompta("banque");
    fireEvent.click(await screen.findByText("Huiles du Sud"));
    const tiroir = within(await screen.findByRole("dialog"));
    tiroir.getByText("Aucune dépense de ce montant sans mouvement lié.");
    fireEvent.click(tiroir.getByRole("button", { name: "Créer une dépense" }));
    const formulaire = within((await screen.findByRole("heading", { name: "Nouvelle dépense" })).closest("[role=dialog]") as HTMLElement);
    expect((formulaire.getByLabelText("Libellé", { exact: false }) as HTMLInputElement).value).toBe("Huiles du Sud");
    expect((formulaire.getByLabelText("Montant TTC (€)", { exact: false }) as HTMLInputElement).value).toBe("54,90");
    fireEvent.click(formulaire.getByRole("button", { name: "Enregistrer" }));
    await waitFor(() =>
      expect(f().ecritures.find((e) => e.table === "depenses" && e.operation === "insert")?.valeurs).toMatchObject({
        libelle: "Huiles du Sud",
        montant_ttc: 54.9,
        date: "2026-03-10",
      }),
    );
  });

  test.each([
    [
      "les mouvements de la période, du plus ancien au plus récent",
      [
        mouvement("b", -12.5, { date: "2026-03-12T09:00:00+00:00" }),
        mouvement("a", 40, { date: "2026-03-02T09:00:00+00:00", details: { solde_compte: 1040.5 } }),
        mouvement("x", 9, { date: "2025-12-02T09:00:00+00:00" }),
      ],
      "Export enregistré",
      [
        ["2026-03-02", "VIR a", "", "", "40", "À rapprocher", "1040,5"],
        ["2026-03-12", "VIR b", "", "", "-12,5", "À rapprocher", ""],
      ],
    ],
    [
      "aucun mouvement sur la période",
      [mouvement("x", 9, { date: "2025-12-02T09:00:00+00:00" })],
      "Aucun mouvement sur 1 janv. – 14 mars 2026",
      null,
    ],
  ])("exporter les mouvements en CSV : %s", async (_, mouvements, message, rangs) => {
    csv.exporterCsv.mockClear();
    f().tables.banque_mouvements = mouvements;
    rendrePageCompta("banque");
    await screen.findByText("Solde du compte", { selector: ".stat-label" });
    fireEvent.click(screen.getByRole("button", { name: "Plus d'actions" }));
    fireEvent.click(await screen.findByRole("menuitem", { name: "Exporter les mouvements (CSV) · 1 janv. – 14 mars 2026" }));
    await within(screen.getByRole("status")).findByText(texte(message));
    if (!rangs) return expect(csv.exporterCsv).not.toHaveBeenCalled();
    expect(csv.exporterCsv).toHaveBeenCalledWith("Banque Pelvarin 2026-01-01 au 2026-03-14.csv", [
      ["Date", "Libellé", "Contrepartie", "Catégorie", "Montant", "Rapprochement", "Solde après"],
      ...rangs,
    ]);
  });
});
