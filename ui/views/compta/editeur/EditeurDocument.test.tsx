import "../../../tests/fuseauParis";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { ContexteApp, CONTEXTE_VIDE, type Entreprise } from "../../../kit/contexte";
import { Toasts } from "../../../kit/toast";
import { viderCache } from "../../../donnees/cache";
import { installerPontFactice, retirerPont } from "../../../tests/pontFactice";
import type { DocumentVente } from "../../../ventes/documents";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import { EditeurDocument, type ProprietesEditeur } from "./EditeurDocument";
import { reglagesAvecDefauts } from "../reglages";

const FIRME: Entreprise = { id: "e1", nom: "Pelvarin", slug: "pelvarin", tva_applicable: true, siret: "12345678200010" };
const etat = () => faux.courant!.etat;

function doc(champs: Partial<DocumentVente>): DocumentVente {
  return {
    id: "f1",
    type: "facture",
    numero: "F2026-001",
    statut: "envoyee",
    date_emission: "2026-03-01",
    echeance: "2026-03-31",
    lignes: [{ designation: "Savon", quantite: 2, prix_ht: 5, tva: 20, produit_id: "p1" }],
    remise: 0,
    total_ttc: 12,
    client_nom: "Atelier Lune",
    client_adresse: "",
    client_email: "lune@exemple.test",
    objet: "",
    note: "",
    nature: "",
    liee_a: null,
    ...champs,
  };
}

function ouvrir(f: DocumentVente, champs: Partial<ProprietesEditeur> = {}) {
  const props: ProprietesEditeur = {
    f,
    reglages: reglagesAvecDefauts(undefined),
    stripe: false,
    onFermer: vi.fn(),
    onDupliquer: vi.fn(),
    onModele: vi.fn(),
    ...champs,
  };
  render(
    <ContexteApp.Provider value={{ ...CONTEXTE_VIDE, entreprise: FIRME }}>
      <Toasts />
      <EditeurDocument {...props} />
    </ContexteApp.Provider>,
  );
  return { props, dialogue: within(screen.getByRole("dialog")) };
}

const espaces = (t: string | null | undefined) => (t ?? "").replace(/\s+/g, " ");
/** The amount shown beside a total's label. */
const chiffre = (dans: ReturnType<typeof within>, nom: string) =>
  espaces(dans.getAllByText(nom).find((e: HTMLElement) => e.nextSibling?.nodeName === "STRONG")!.nextSibling!.textContent);
const boutonsStatut = () => [...document.querySelectorAll("[role=dialog] [class*=barre-statut] button")].map((b) => b.textContent);
function entreesMenu(): string[] {
  fireEvent.click(screen.getByRole("button", { name: "Plus d'actions sur ce document" }));
  const noms = screen.getAllByRole("menuitem").map((e: HTMLElement) => e.textContent ?? "");
  fireEvent.keyDown(document, { key: "Escape" });
  return noms;
}
function choisir(nom: string) {
  fireEvent.click(screen.getByRole("button", { name: "Plus d'actions sur ce document" }));
  fireEvent.click(screen.getByRole("menuitem", { name: nom }));
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2026, 2, 14, 10));
  for (const t of Object.keys(etat().tables)) delete etat().tables[t];
  etat().ecritures.length = 0;
  etat().sansEffet = () => false;
  etat().appels.length = 0;
  etat().repondre(() => ({ data: 1, error: null }));
  viderCache();
});

afterEach(() => {
  cleanup();
  retirerPont();
  vi.useRealTimers();
});

describe("barre de statut et menu selon le document", () => {
  // document, status buttons, menu entries
  test.each([
    [
      "facture brouillon",
      doc({ statut: "brouillon" }),
      ["Marquer envoyée", "Envoyer par e-mail"],
      [
        "Dupliquer",
        "Enregistrer comme modèle",
        "Télécharger en Factur-X",
        "Télécharger le XML seul (CII)",
        "Rendre récurrente…",
        "Supprimer cette facture",
      ],
    ],
    [
      "facture envoyée (lecture seule)",
      doc({}),
      ["Marquer payée", "Envoyer par e-mail", "Modifier"],
      [
        "Dupliquer",
        "Enregistrer comme modèle",
        "Télécharger en Factur-X",
        "Télécharger le XML seul (CII)",
        "Rendre récurrente…",
        "Créer un avoir",
        "Annuler la facture",
        "Supprimer cette facture",
      ],
    ],
    ["facture en retard", doc({ echeance: "2026-03-10" }), ["Marquer payée", "Relancer", "Modifier"], null],
    ["facture payée sans e-mail", doc({ statut: "payee", payee_le: "2026-03-12", client_email: "" }), ["Modifier"], null],
    [
      "devis envoyé",
      doc({ type: "devis", numero: "D2026-001" }),
      ["Accepté", "Envoyer le devis", "Faire signer", "Modifier"],
      ["Dupliquer", "Enregistrer comme modèle", "Marquer refusé", "Supprimer ce devis"],
    ],
    [
      "devis accepté",
      doc({ type: "devis", statut: "accepte" }),
      ["Transformer en facture", "Envoyer le devis", "Modifier"],
      ["Dupliquer", "Enregistrer comme modèle", "Facture d'acompte…", "Supprimer ce devis"],
    ],
    [
      "avoir brouillon",
      doc({ type: "avoir", statut: "brouillon", echeance: null }),
      ["Marquer émis"],
      ["Télécharger en Factur-X", "Télécharger le XML seul (CII)", "Supprimer cet avoir"],
    ],
    [
      "acompte envoyé",
      doc({ nature: "acompte" }),
      ["Marquer payée", "Envoyer par e-mail", "Modifier"],
      [
        "Dupliquer",
        "Enregistrer comme modèle",
        "Télécharger en Factur-X",
        "Télécharger le XML seul (CII)",
        "Créer un avoir",
        "Annuler la facture",
        "Supprimer cette facture",
      ],
    ],
  ])("%s", async (_nom, f, boutons, menu) => {
    ouvrir(f);
    expect(boutonsStatut()).toEqual(boutons);
    // the e-invoice entries come once the documents it is tied to are read
    if (menu) await waitFor(() => expect(entreesMenu()).toEqual(menu));
  });

  test("un document envoyé s'ouvre en lecture seule jusqu'à « Modifier »", () => {
    ouvrir(doc({}));
    const nom = screen.getByDisplayValue("Atelier Lune") as HTMLInputElement;
    expect(nom.closest("fieldset")!.disabled).toBe(true);
    expect(screen.queryByRole("button", { name: "Enregistrer" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Modifier" }));
    expect(nom.closest("fieldset")!.disabled).toBe(false);
    expect(screen.getByRole("button", { name: "Enregistrer" })).toBeTruthy();
  });

  test("titre et totaux d'une facture d'acompte et d'un avoir", () => {
    ouvrir(doc({ nature: "acompte", numero: "F2026-009" }));
    expect(screen.getByRole("heading", { name: "Facture d'acompte F2026-009" })).toBeTruthy();
    cleanup();
    ouvrir(doc({ type: "avoir", numero: "AV-2026-001", statut: "brouillon" }));
    expect(screen.getByRole("heading", { name: "Avoir AV-2026-001" })).toBeTruthy();
    expect(chiffre(screen, "Total de l'avoir")).toBe("-12,00 €");
  });
});

describe("statuts", () => {
  test("marquer payée enregistre le statut et le jour, puis sort le stock par le serveur", async () => {
    etat().tables.factures = [doc({})];
    ouvrir(doc({}));
    fireEvent.click(screen.getByRole("button", { name: "Marquer payée" }));
    expect((await screen.findAllByText("Payée")).length).toBeGreaterThan(0);
    const maj = etat().ecritures.find((e) => e.operation === "update")!;
    expect(maj.valeurs).toMatchObject({ statut: "payee", payee_le: "2026-03-14", total_ttc: 12 });
    expect(etat().appels).toEqual([{ fonction: "sortir_stock_facture", args: { e: "e1", f: "f1" } }]);
    expect(boutonsStatut()).toEqual(["Modifier"]);
  });

  test("« Faire signer » enregistre le devis puis ouvre sa demande de signature", async () => {
    const devis = doc({ type: "devis", numero: "D2026-001", objet: "Refonte" });
    etat().tables.factures = [devis];
    ouvrir(devis);
    fireEvent.click(screen.getByRole("button", { name: "Faire signer" }));
    expect(await screen.findByText("Faire signer le devis")).toBeTruthy();
    expect(etat().ecritures.some((e) => e.operation === "update")).toBe(true);
    expect((screen.getByDisplayValue("Devis D2026-001 · Refonte") as HTMLInputElement).value).toBe("Devis D2026-001 · Refonte");
  });

  test("une sortie de stock refusée est montrée, et la refaire la termine", async () => {
    etat().tables.factures = [doc({})];
    etat().repondre(() => ({ data: null, error: { message: "Tu n'as pas accès à ce module." } }));
    ouvrir(doc({}));
    fireEvent.click(screen.getByRole("button", { name: "Marquer payée" }));
    expect(await screen.findByText("Facture payée, mais son stock n'a pas été mis à jour : Tu n'as pas accès à ce module.")).toBeTruthy();
    etat().repondre(() => ({ data: 1, error: null }));
    fireEvent.click(screen.getByRole("button", { name: "Sortir du stock" }));
    expect(await screen.findByText("Stock mis à jour")).toBeTruthy();
    expect(etat().appels.map((a) => a.fonction)).toEqual(["sortir_stock_facture", "sortir_stock_facture"]);
    expect(boutonsStatut()).toEqual(["Modifier"]);
  });

  test("un enregistrement refusé est montré sans message de succès", async () => {
    ouvrir(doc({ statut: "brouillon" }));
    fireEvent.click(screen.getByRole("button", { name: "Marquer envoyée" }));
    expect(await screen.findByText("Rien n'a été modifié (déjà supprimé, ou tu n'as pas le droit).")).toBeTruthy();
    expect(screen.queryByText("Envoyée")).toBeNull();
  });

  // credit note total, whether the invoice is cancelled
  test.each([
    [12, "Avoir émis : la facture F2026-001 est annulée", true],
    [5, "Avoir émis", false],
  ])("un avoir de %d € émis sur une facture de 12 €", async (montant, message, annulee) => {
    const facture = doc({});
    const avoir = doc({
      id: "a1",
      type: "avoir",
      numero: "AV-2026-001",
      statut: "brouillon",
      liee_a: "f1",
      echeance: null,
      lignes: [{ designation: "Remboursement", quantite: 1, prix_ht: montant / 1.2, tva: 20 }],
    });
    etat().tables.factures = [facture, avoir];
    ouvrir(avoir);
    fireEvent.click(screen.getByRole("button", { name: "Marquer émis" }));
    expect(await screen.findByText(message)).toBeTruthy();
    const annulation = etat()
      .ecritures.filter((e) => e.operation === "update")
      .map((e) => e.valeurs as { statut?: string });
    expect(annulation.some((v) => v.statut === "annulee")).toBe(annulee);
  });

  test(
    "une annulation refusée après l'avoir : l'avoir est dit émis, l'échec avec le texte du " + "service, sans message de succès",
    async () => {
      const facture = doc({});
      const avoir = doc({ id: "a1", type: "avoir", numero: "AV-2026-001", statut: "brouillon", liee_a: "f1", echeance: null });
      etat().tables.factures = [facture, avoir];
      etat().sansEffet = (e) => e.operation === "update" && (e.valeurs as { statut?: string }).statut === "annulee";
      ouvrir(avoir);
      fireEvent.click(screen.getByRole("button", { name: "Marquer émis" }));
      expect(
        await screen.findByText(
          "Avoir émis, mais la facture F2026-001 n'a pas été annulée : Rien n'a été modifié (déjà supprimé, ou tu n'as pas le droit).",
        ),
      ).toBeTruthy();
      expect(screen.queryByText("Avoir émis : la facture F2026-001 est annulée")).toBeNull();
    },
  );

  test("une facture payée dont les lignes n'ont pas de mouvement de stock offre « Sortir du stock », même rouverte", async () => {
    etat().tables.produits = [{ id: "p1", entreprise_id: "e1", nom: "Savon", type: "produit", actif: true }];
    etat().tables.mouvements_stock = [];
    etat().tables.factures = [doc({ statut: "payee", payee_le: "2026-03-12" })];
    ouvrir(doc({ statut: "payee", payee_le: "2026-03-12" }));
    fireEvent.click(await screen.findByRole("button", { name: "Sortir du stock" }));
    expect(await screen.findByText("Stock mis à jour")).toBeTruthy();
    expect(etat().appels).toEqual([{ fonction: "sortir_stock_facture", args: { e: "e1", f: "f1" } }]);
    cleanup();
    viderCache();
    etat().tables.mouvements_stock = [{ entreprise_id: "e1", cle: "facture:f1:0" }];
    const lues = vi.spyOn(faux.courant!.base as { from(table: string): unknown }, "from");
    ouvrir(doc({ statut: "payee", payee_le: "2026-03-12" }));
    await waitFor(() => expect(lues.mock.calls.map(([t]) => t)).toContain("mouvements_stock"));
    await act(async () => undefined);
    lues.mockRestore();
    expect(boutonsStatut()).toEqual(["Modifier"]);
  });

  test("une facture payée dans l'éditeur passe en lecture seule, même ouverte en brouillon", async () => {
    etat().tables.factures = [doc({ statut: "brouillon" })];
    ouvrir(doc({ statut: "brouillon" }));
    fireEvent.click(screen.getByRole("button", { name: "Marquer envoyée" }));
    fireEvent.click(await screen.findByRole("button", { name: "Marquer payée" }));
    await waitFor(() => expect(boutonsStatut()).toEqual(["Modifier"]));
    expect(screen.queryByRole("button", { name: "Enregistrer" })).toBeNull();
    expect((screen.getByDisplayValue("Atelier Lune") as HTMLInputElement).closest("fieldset")!.disabled).toBe(true);
  });

  test("un devis marqué envoyé se dit « Envoyé »", async () => {
    const devis = doc({ type: "devis", numero: "D2026-001", statut: "brouillon" });
    etat().tables.factures = [devis];
    ouvrir(devis);
    fireEvent.click(screen.getByRole("button", { name: "Marquer envoyé" }));
    expect(await screen.findByText("Envoyé", { selector: "[role=status] *, [role=status]" })).toBeTruthy();
    expect(screen.queryByText("Envoyée")).toBeNull();
  });

  test("une facture déjà payée n'est jamais annulée par un avoir", async () => {
    const facture = doc({ statut: "payee" });
    const avoir = doc({
      id: "a1",
      type: "avoir",
      numero: "AV-2026-001",
      statut: "brouillon",
      liee_a: "f1",
      echeance: null,
      lignes: [{ designation: "R", quantite: 1, prix_ht: 10, tva: 20 }],
    });
    etat().tables.factures = [facture, avoir];
    ouvrir(avoir);
    fireEvent.click(screen.getByRole("button", { name: "Marquer émis" }));
    expect(await screen.findByText("Avoir émis")).toBeTruthy();
    expect(etat().ecritures.filter((e) => e.operation === "update")).toHaveLength(1);
  });
});

describe("saisie", () => {
  test("une quantité négative ou illisible est refusée avant tout envoi", async () => {
    ouvrir(doc({ statut: "brouillon" }));
    for (const [saisie, texte] of [
      ["-2", "Ligne 1 : la quantité doit être un nombre positif."],
      ["deux", "Ligne 1 : la quantité doit être un nombre positif."],
    ]) {
      fireEvent.change(screen.getByLabelText("Quantité, ligne 1"), { target: { value: saisie } });
      fireEvent.click(screen.getByRole("button", { name: "Enregistrer" }));
      expect(await screen.findByText(texte)).toBeTruthy();
    }
    expect(etat().ecritures).toEqual([]);
  });

  test("un SIREN du client de 8 chiffres ou à la clé fausse est refusé avant tout envoi ; un SIREN juste s'enregistre", async () => {
    ouvrir(doc({ statut: "brouillon" }));
    for (const [saisie, texte] of [
      ["12345678", "Un SIREN compte 9 chiffres : « 12345678 » en a 8."],
      ["987654321", "Ce SIREN n'existe pas : un chiffre de « 987654321 » est faux."],
    ]) {
      fireEvent.change(screen.getByLabelText(/^SIREN du client/), { target: { value: saisie } });
      fireEvent.click(screen.getByRole("button", { name: "Enregistrer" }));
      expect(await screen.findByText(texte)).toBeTruthy();
    }
    expect(etat().ecritures).toEqual([]);
    fireEvent.change(screen.getByLabelText(/^SIREN du client/), { target: { value: "987 654 324" } });
    fireEvent.click(screen.getByRole("button", { name: "Enregistrer" }));
    await waitFor(() => expect(etat().ecritures).toEqual([expect.objectContaining({ table: "factures" })]));
  });

  test("les totaux suivent la saisie, remise comprise", () => {
    ouvrir(doc({ statut: "brouillon" }));
    fireEvent.change(screen.getByLabelText("Quantité, ligne 1"), { target: { value: "3" } });
    fireEvent.change(screen.getByLabelText("Remise (€ HT)"), { target: { value: "1,5" } });
    expect(chiffre(screen, "Total HT")).toBe("13,50 €");
    expect(chiffre(screen, "Total TTC")).toBe("16,20 €");
  });

  test("supprimer demande confirmation avec l'avertissement d'un document envoyé", async () => {
    const pont = installerPontFactice((a) => (a.nom === "plugin:dialog|message" ? true : null));
    etat().tables.factures = [doc({})];
    const { props } = ouvrir(doc({}));
    choisir("Supprimer cette facture");
    await waitFor(() => expect(props.onFermer).toHaveBeenCalled());
    expect((pont.appelsDe("plugin:dialog|message")[0].args as { message: string }).message).toBe(
      "Supprimer cette facture ? (Un document envoyé devrait plutôt être annulé, ou corrigé par un avoir.)",
    );
    expect(etat().ecritures.map((e) => e.operation)).toEqual(["delete"]);
  });
});

describe("documents qui suivent", () => {
  test("facture d'acompte : 0 % ne se crée pas, 30 % ouvre la facture", async () => {
    const devis = doc({
      type: "devis",
      numero: "D2026-004",
      statut: "accepte",
      total_ttc: 1575,
      remise: 150,
      lignes: [
        { designation: "Cuisine", quantite: 1, prix_ht: 1000, tva: 20 },
        { designation: "Pose", quantite: 1, prix_ht: 500, tva: 10 },
      ],
    });
    const { props } = ouvrir(devis);
    choisir("Facture d'acompte…");
    const formulaire = within(screen.getAllByRole("dialog")[1]);
    expect((formulaire.getByLabelText("Devis") as HTMLInputElement).disabled).toBe(true);
    expect(espaces((formulaire.getByLabelText("Devis") as HTMLInputElement).value)).toBe("D2026-004 · 1 575,00 €");
    expect(chiffre(formulaire, "Acompte TTC")).toBe("472,50 €");
    fireEvent.change(formulaire.getByLabelText("Pourcentage du devis"), { target: { value: "0" } });
    expect((formulaire.getByRole("button", { name: "Créer la facture d'acompte" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(formulaire.getByLabelText("Pourcentage du devis"), { target: { value: "30" } });
    await act(async () => fireEvent.click(formulaire.getByRole("button", { name: "Créer la facture d'acompte" })));
    expect(props.onFermer).toHaveBeenCalled();
    expect(props.onDupliquer).toHaveBeenCalledWith(expect.objectContaining({ type: "facture", nature: "acompte", liee_a: "f1" }));
  });

  test("créer un avoir et transformer un devis ouvrent le nouveau document à la place", async () => {
    const { props } = ouvrir(doc({}));
    choisir("Créer un avoir");
    expect(props.onDupliquer).toHaveBeenCalledWith(
      expect.objectContaining({ type: "avoir", liee_a: "f1", objet: "Avoir sur la facture F2026-001" }),
    );
    cleanup();
    const devis = doc({ id: "d1", type: "devis", numero: "D2026-002", statut: "accepte" });
    const acompte = doc({ id: "a1", numero: "F2026-005", nature: "acompte", liee_a: "d1" });
    etat().tables.factures = [devis, acompte];
    const deuxieme = ouvrir(devis);
    await waitFor(() =>
      expect(espaces(document.querySelector("[role=dialog] [class*=liens]")?.textContent)).toBe("Acompte F2026-005 12,00 € Envoyée"),
    );
    fireEvent.click(screen.getByRole("button", { name: "Facturer le solde" }));
    expect(deuxieme.props.onDupliquer).toHaveBeenCalledWith(expect.objectContaining({ type: "facture", nature: "solde", liee_a: "d1" }));
  });

  test("boîte de paiement en ligne : absente sans Stripe ni lien, le lien existant se montre", () => {
    ouvrir(doc({}));
    expect(screen.queryByText("Paiement en ligne")).toBeNull();
    cleanup();
    ouvrir(doc({ lien_paiement: "https://paiement.vestrio.test/lien_1" }));
    expect(screen.getByText("https://paiement.vestrio.test/lien_1")).toBeTruthy();
    cleanup();
    ouvrir(doc({}), { stripe: true });
    expect(screen.getByRole("button", { name: "Créer un lien de paiement" })).toBeTruthy();
  });
});
