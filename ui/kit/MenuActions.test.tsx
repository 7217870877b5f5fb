import { fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, test, vi } from "vitest";
import { MenuActions } from "./MenuActions";
import { hauteurEstimee, nettoyerItems, positionMenu } from "./positionMenu";

const a = { nom: "A" };
const b = { nom: "B" };

describe("nettoyerItems", () => {
  test.each([
    [
      [null, a, false, b],
      [a, b],
    ],
    [
      ["-", a, "-", "-", b, "-"],
      [a, "-", b],
    ],
    [["-", "-"], []],
    [[a, null, "-", undefined], [a]],
  ] as const)("%j", (entree, attendu) => {
    expect(nettoyerItems([...entree])).toEqual(attendu);
  });

  test("hauteur estimée : 10 + 34 par article + 9 par séparateur", () => {
    expect(hauteurEstimee([a, "-", b])).toBe(10 + 68 + 9);
  });
});

describe("positionMenu", () => {
  const fenetre = { largeur: 1000, hauteur: 800 };
  const boite = (top: number, left: number) => ({ top, bottom: top + 30, left, right: left + 80 });
  test.each([
    ["en haut à gauche : vers le bas, aligné à gauche", boite(100, 50), 200, { top: 136, left: 50 }],
    ["près du bord gauche : au moins 8", boite(100, 2), 200, { top: 136, left: 8 }],
    ["à droite : aligné sur le bord droit", boite(100, 800), 200, { top: 136, right: 120 }],
    ["près du bas : vers le haut", boite(700, 50), 200, { bottom: 106, left: 50 }],
    [
      "trop haut pour les deux côtés, plus de place dessous : vers le bas, défilant",
      boite(150, 50),
      700,
      { top: 186, left: 50, maxHeight: 606 },
    ],
    [
      "trop haut pour les deux côtés, plus de place dessus : vers le haut, défilant",
      boite(600, 50),
      700,
      { bottom: 206, left: 50, maxHeight: 586 },
    ],
    ["juste la place dessous", boite(100, 50), 656, { top: 136, left: 50 }],
  ])("%s", (_nom, bouton, hauteur, attendu) => {
    expect(positionMenu(bouton, hauteur, fenetre)).toEqual(attendu);
  });
});

describe("MenuActions", () => {
  test("choisir ferme puis agit ; sans article, rien n'est dessiné", async () => {
    const action = vi.fn();
    const { container, rerender } = render(
      <MenuActions items={[{ nom: "Dupliquer", icone: "copier", action }, "-", { nom: "Supprimer", danger: true }]} />,
    );
    const bouton = screen.getByRole("button", { name: "Plus d'actions" });
    await userEvent.click(bouton);
    expect(screen.getByRole("menuitem", { name: "Supprimer" }).className).toContain("danger");
    expect(document.querySelector(".menu-blanc")).toBeTruthy();
    await userEvent.click(screen.getByRole("menuitem", { name: "Dupliquer" }));
    expect(action).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole("menu")).toBeNull();
    rerender(<MenuActions items={[null, false]} />);
    expect(container.innerHTML).toBe("");
  });

  test("Échap ferme seulement le menu et rend le focus au bouton ; un clic dehors ferme aussi", async () => {
    const autre = vi.fn();
    window.addEventListener("keydown", autre);
    render(<MenuActions items={[a, b]} libelle="Actions" />);
    const bouton = screen.getByRole("button", { name: "Actions" });
    await userEvent.click(bouton);
    fireEvent.keyDown(screen.getByRole("menu"), { key: "Escape" });
    expect(screen.queryByRole("menu")).toBeNull();
    expect(autre).not.toHaveBeenCalled();
    expect(document.activeElement).toBe(bouton);
    window.removeEventListener("keydown", autre);
    await userEvent.click(bouton);
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole("menu")).toBeNull();
  });

  test("ouvert près du bas de la fenêtre, le menu s'ouvre vers le haut", async () => {
    render(<MenuActions items={[a, b, "-", { nom: "C" }]} />);
    const bouton = screen.getByRole("button", { name: "Plus d'actions" });
    bouton.getBoundingClientRect = () => ({
      top: 700,
      bottom: 730,
      left: 20,
      right: 60,
      width: 40,
      height: 30,
      x: 20,
      y: 700,
      toJSON: () => ({}),
    });
    Object.assign(window, { innerHeight: 768, innerWidth: 1024 });
    await userEvent.click(bouton);
    const menu = screen.getByRole("menu");
    expect(menu.style.bottom).toBe(`${768 - 700 + 6}px`);
    expect(menu.style.top).toBe("");
  });
});
