// The register's grid over a catalogue of thousands of articles: it draws a slice of tiles, the next
// one as the grid scrolls near its end, and a search or a category reaches every article at once.
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { Produit } from "../../donnees/lignes";
import { CONTEXTE_VIDE, ContexteApp } from "../../kit";
import { installerObservateurFactice, montrerObserves } from "../../tests/observateurFactice";
import { Encaisser } from "./Encaisser";

const NOMBRE = 5000;
const article = (i: number) =>
  ({
    id: `p${i}`,
    type: "produit",
    nom: `Article ${String(i).padStart(4, "0")}`,
    reference: null,
    categorie: i % 2 ? "Impairs" : "Pairs",
    prix_ht: 1,
    tva: 20,
    actif: true,
    disponible: true,
    stock: null,
    duree_min: null,
    image_url: null,
  }) as unknown as Produit;
const CATALOGUE = Array.from({ length: NOMBRE }, (_, i) => article(i));

vi.mock("./donnees", async (original) => ({
  ...(await original<typeof import("./donnees")>()),
  useCatalogue: () => ({ produits: CATALOGUE, variantes: [], charge: true }),
}));

const contexte = { ...CONTEXTE_VIDE, entreprise: { id: "f", nom: "Pelvarin", slug: "pelvarin", tva_applicable: true } };
const afficher = () =>
  render(
    <ContexteApp.Provider value={contexte}>
      <Encaisser e="f" avecTva stripe={false} />
    </ContexteApp.Provider>,
  );
const tuiles = () => screen.queryAllByText(/^Article \d{4}$/, { selector: "button span" }).map((e) => e.textContent);
const suite = (depuis: number, n: number, pas = 1) => Array.from({ length: n }, (_, i) => article(depuis + i * pas).nom);

describe("a catalogue of 5,000 articles", () => {
  let retirer = () => {};
  beforeEach(() => {
    localStorage.clear();
    retirer = installerObservateurFactice();
  });
  afterEach(() => retirer());

  test("draws its first tiles after « Montant libre », and each scroll near the end the next ones", () => {
    afficher();
    expect(screen.getByText("Montant libre")).toBeTruthy();
    expect(tuiles()).toEqual(suite(0, 60));
    act(() => montrerObserves());
    expect(tuiles()).toEqual(suite(0, 120));
    act(() => montrerObserves());
    expect(tuiles()).toHaveLength(180);
  });

  test("a search and a category look through every article, drawn or not", () => {
    afficher();
    const champ = screen.getByLabelText("Rechercher un article, une prestation");
    fireEvent.change(champ, { target: { value: "article 4999" } });
    expect(tuiles()).toEqual(["Article 4999"]);
    fireEvent.click(screen.getByText("Article 4999", { selector: "button span" }));
    expect(within(screen.getByRole("complementary", { name: "Ticket" })).getByText("Article 4999")).toBeTruthy();
    fireEvent.change(champ, { target: { value: "" } });
    fireEvent.click(screen.getByRole("button", { name: "Impairs" }));
    expect(tuiles()).toEqual(suite(1, 60, 2));
  });

  test("a list of a hundred draws the rest at the next scroll, then nothing more", () => {
    afficher();
    fireEvent.change(screen.getByLabelText("Rechercher un article, une prestation"), { target: { value: "article 49" } });
    expect(tuiles()).toEqual(suite(4900, 100).slice(0, 60));
    act(() => montrerObserves());
    expect(tuiles()).toEqual(suite(4900, 100));
    act(() => montrerObserves());
    expect(tuiles()).toEqual(suite(4900, 100));
  });
});
