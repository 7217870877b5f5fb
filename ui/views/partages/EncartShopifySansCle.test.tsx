import { afterEach, expect, test, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { ContexteApp, CONTEXTE_VIDE } from "../../kit/contexte";
import { EncartShopifySansCle } from "./EncartShopifySansCle";

afterEach(cleanup);

test.each([
  [false, true],
  [true, false],
])("inline %s: a card of its own %s; « Ajouter la clé » opens the shop's key", (integre, carte) => {
  const aller = vi.fn();
  const { container } = render(
    <ContexteApp.Provider value={{ ...CONTEXTE_VIDE, aller }}>
      <EncartShopifySansCle integre={integre} />
    </ContexteApp.Provider>,
  );
  expect(screen.getByText("Ta boutique envoie ses articles, pas encore ses ventes.")).toBeTruthy();
  expect(screen.getByText("Ajoute la clé Shopify pour recevoir les commandes, les clients et le stock exact.")).toBeTruthy();
  expect(container.querySelector("section.carte") !== null).toBe(carte);
  fireEvent.click(screen.getByRole("button", { name: "Ajouter la clé" }));
  expect(aller).toHaveBeenCalledWith("connexions", "shopify");
});
