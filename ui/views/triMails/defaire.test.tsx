// The undo of an invoice filed from mail, and the labels of the journal, on the fake hosted client.
import { render, screen } from "@testing-library/react";
import { beforeEach, expect, test, vi } from "vitest";
import { Toasts } from "../../kit";
import { etatTri, methodeTri } from "./affichage";
import { defaireTri, FACTURE_VALIDEE } from "./defaire";
import type { EntreeTri } from "../../donnees/lignes";

const faux = vi.hoisted(() => ({
  courant: null as null | ReturnType<typeof import("../../tests/baseFactice").creerBaseFactice>,
  retires: [] as string[][],
}));
vi.mock("../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  (faux.courant.base as { storage: unknown }).storage = {
    from: () => ({ remove: async (chemins: string[]) => (faux.retires.push(chemins), {}) }),
  };
  return { base: faux.courant.base };
});

const entree = (champs: Partial<EntreeTri>) =>
  ({ id: "j1", entreprise_id: "e1", type: "facture", statut: "fait", facture_id: "f1", details: {}, ...champs }) as EntreeTri;

beforeEach(() => {
  faux.courant!.etat.ecritures.length = 0;
  faux.retires.length = 0;
});

test.each([[{ statut: "validee", depense_id: null }], [{ statut: "a_verifier", depense_id: "d1" }]])(
  "an invoice already validated (%j) is not removed",
  async (facture) => {
    render(<Toasts />);
    faux.courant!.etat.tables.factures_recues = [{ id: "f1", entreprise_id: "e1", fichier: "e1/recues/a.pdf", ...facture }];
    expect(await defaireTri(entree({}))).toBe(false);
    expect(await screen.findByText(FACTURE_VALIDEE)).toBeTruthy();
    expect(faux.courant!.etat.ecritures).toEqual([]);
  },
);

test("an invoice still to check is removed with its file", async () => {
  render(<Toasts />);
  faux.courant!.etat.tables.factures_recues = [
    { id: "f1", entreprise_id: "e1", statut: "a_verifier", depense_id: null, fichier: "e1/recues/a.pdf" },
  ];
  expect(await defaireTri(entree({}))).toBe(true);
  expect(faux.courant!.etat.ecritures.map((e) => [e.table, e.operation])).toEqual([
    ["factures_recues", "delete"],
    ["tri_mails_journal", "update"],
  ]);
  expect(faux.retires).toEqual([["e1/recues/a.pdf"]]);
  expect(await screen.findByText("Facture retirée de Factures reçues")).toBeTruthy();
});

test("only a done entry can be undone", async () => {
  for (const statut of ["en_cours", "deja", "erreur", "annule"] as const) expect(await defaireTri(entree({ statut }))).toBe(false);
  expect(faux.courant!.etat.ecritures).toEqual([]);
});

test.each([
  [{ statut: "annule", type: "rdv" }, "Défait", undefined],
  [{ statut: "erreur", type: "rdv" }, "Erreur", "rouge"],
  [{ statut: "deja", type: "facture" }, "Déjà là", undefined],
  [{ statut: "en_cours", type: "rdv" }, "En cours", undefined],
  [{ statut: "fait", type: "facture" }, "Factures reçues", "accent"],
  [{ statut: "fait", type: "annulation" }, "Annulé à l'agenda", "accent"],
  [{ statut: "fait", type: "rdv" }, "Ajouté à l'agenda", "accent"],
] as const)("state of %j", (e, label, ton) => {
  expect(etatTri(e)).toEqual(ton ? { label, ton } : { label });
});

test.each([
  ["ics", "Invitation"],
  ["json-ld", "Confirmation"],
  ["texte", "Texte du mail"],
  ["facturx", "Factur-X"],
  ["ubl", "XML UBL"],
  ["cii", "XML CII"],
  ["pdf", "PDF"],
  ["image", "image"],
  [null, ""],
])("method %j reads %j", (methode, label) => {
  expect(methodeTri(methode)).toBe(label);
});
