import { render, screen } from "@testing-library/react";
import { afterEach, describe, expect, test, vi } from "vitest";
import { installerPontFactice, retirerPont } from "../tests/pontFactice";
import { LogoAppli, LogoEntreprise, SymboleAppli } from "./identite";
import { adressePageLegale, ouvrirPageLegale } from "./pageLegale";

afterEach(() => {
  retirerPont();
  vi.restoreAllMocks();
});

describe("identity drawings", () => {
  test("the symbol's three bars", () => {
    const { container } = render(<SymboleAppli />);
    const barres = [...container.querySelectorAll("rect")].map((r) => [
      r.getAttribute("y"),
      r.getAttribute("width"),
      r.getAttribute("opacity"),
    ]);
    expect(barres).toEqual([
      ["20", "68", "1"],
      ["43", "50", "0.75"],
      ["66", "32", "0.5"],
    ]);
    expect(container.querySelector("svg")!.getAttribute("width")).toBe("28");
  });

  test.each([
    [true, "vestrioby Brenmoor"],
    [false, "vestrio"],
  ])("the product logo with the maker line %s", (by, texte) => {
    render(<LogoAppli by={by} />);
    const logo = screen.getByRole("img", { name: "Vestrio by Brenmoor" });
    expect(logo.textContent).toBe(texte);
  });

  test.each([
    ["brenmoor", "Brenmoor", "img"],
    ["pelvarin", "Pelvarin", "picture"],
    ["atelier-lune", "Atelier Lune", "text"],
  ])("the logo of the firm %s", (slug, nom, forme) => {
    const { container } = render(<LogoEntreprise entreprise={{ id: "f", slug, nom }} />);
    if (forme === "img") expect(screen.getByRole("img", { name: nom }).tagName.toLowerCase()).toBe("svg");
    if (forme === "picture") expect(container.querySelector("img")!.getAttribute("alt")).toBe(nom);
    if (forme === "text") expect(container.textContent).toBe(nom);
  });
});

describe("public legal pages", () => {
  test.each([
    ["cgu", "https://brenmoor.fr/vestrio/legal?page=cgu"],
    ["confidentialite", "https://brenmoor.fr/vestrio/legal?page=confidentialite"],
  ] as const)("%s opens through the shell's opener", async (page, adresse) => {
    expect(adressePageLegale(page)).toBe(adresse);
    const pont = installerPontFactice();
    await ouvrirPageLegale(page);
    expect(pont.appelsDe("plugin:opener|open_url")).toEqual([{ nom: "plugin:opener|open_url", args: { url: adresse } }]);
  });

  test("when the opener fails, a new browser window", async () => {
    installerPontFactice(() => {
      throw "Not allowed to open url";
    });
    const ouvrir = vi.spyOn(window, "open").mockReturnValue(null);
    await ouvrirPageLegale("cgu");
    expect(ouvrir).toHaveBeenCalledWith("https://brenmoor.fr/vestrio/legal?page=cgu", "_blank");
  });
});
