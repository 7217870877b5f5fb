// Numbers of the product drawer as their fields and lines show them: the French form, never "2.5".
import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, test } from "vitest";
import type { Produit, Variante } from "../../donnees/lignes";
import { MouvementStock } from "./MouvementStock";
import { Variantes } from "./Variantes";

const produit: Produit = { id: "p1", type: "produit", nom: "Farine", prix_ht: 2, tva: 5.5, unite: "kg" };
const variante = (suite: Partial<Variante>): Variante => ({
  id: "v1",
  produit_id: "p1",
  nom: "Sac",
  sku: "F-1",
  code_barres: "",
  prix: null,
  stock: null,
  ordre: 1,
  ...suite,
});

describe("product numbers in French", () => {
  test.each<[Partial<Variante>, string, string]>([
    [{ prix: 6.5, stock: 2.5 }, "6,50", "2,5"],
    [{ prix: "12", stock: "40" }, "12,00", "40"],
    [{ prix: null, stock: null }, "", ""],
  ])("a variant %j shows its price %s and its stock %s", (champs, prix, stock) => {
    render(<Variantes entrepriseId="e1" produit={produit} variantes={[variante(champs)]} />);
    expect((screen.getByLabelText("Prix TTC · Sac") as HTMLInputElement).value).toBe(prix);
    expect((screen.getByLabelText("Stock · Sac") as HTMLInputElement).value).toBe(stock);
  });

  test("a stock movement shows the current and the new stock in French, without float noise", () => {
    render(<MouvementStock article={{ ...produit, stock: 0.1 }} mode="entree" entrepriseId="e1" onFermer={() => {}} />);
    expect(screen.getByText("Stock actuel").textContent).toBe("Stock actuel 0,1 kg");
    fireEvent.change(screen.getByLabelText("Quantité"), { target: { value: "0,2" } });
    expect(screen.getByText("Nouveau stock").textContent).toBe("Nouveau stock 0,3 kg");
  });
});
