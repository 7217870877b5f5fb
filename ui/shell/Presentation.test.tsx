import { fireEvent, render, screen, within } from "@testing-library/react";
import { describe, expect, test, vi } from "vitest";
import { Presentation } from "./Presentation";
import { TexteLegal } from "./TexteLegal";

describe("welcome tour", () => {
  test.each([
    ["Escape on the first slide", [{ key: "Escape" }]],
    ["Enter through to the end", [{ key: "Enter" }, { key: "Enter" }, { key: "Enter" }]],
    ["right arrows then Enter on the last slide", [{ key: "ArrowRight" }, { key: "ArrowRight" }, { key: "Enter" }]],
  ])("%s ends the tour and records it", (_, touches) => {
    const onFini = vi.fn();
    render(<Presentation onFini={onFini} />);
    touches.forEach((t) => fireEvent.keyDown(window, t));
    expect(onFini).toHaveBeenCalledTimes(1);
    expect(localStorage.getItem("vestrio-presentation-vue")).toBe("1");
  });

  test("the buttons and dots move between slides; the last slide has no skip and says Commencer", () => {
    const onFini = vi.fn();
    render(<Presentation onFini={onFini} />);
    expect(screen.getByText("Retour").closest("button")!.tabIndex).toBe(-1);
    fireEvent.click(screen.getByRole("tab", { name: "Page 3 : Ton équipe, avec les accès que tu choisis" }));
    expect(screen.queryByText("Passer")).toBeNull();
    expect(screen.getByText("Code pour rejoindre")).toBeTruthy();
    fireEvent.keyDown(window, { key: "ArrowLeft" });
    expect(screen.getByText("Un tableau de bord que tu composes")).toBeTruthy();
    fireEvent.click(screen.getByText("Suivant"));
    fireEvent.click(screen.getByText("Commencer"));
    expect(onFini).toHaveBeenCalledTimes(1);
  });
});

describe("legal texts", () => {
  test.each([
    ["cgu", "Conditions d'utilisation", 9],
    ["confidentialite", "Politique de confidentialité", 10],
  ] as const)("%s", (page, titre, sections) => {
    render(<TexteLegal page={page} onFermer={() => {}} />);
    const fenetre = screen.getByRole("dialog");
    expect(within(fenetre).getByRole("heading", { level: 2 }).textContent).toBe(titre);
    expect(within(fenetre).getAllByRole("heading", { level: 3 })).toHaveLength(sections);
    expect(within(fenetre).getByText("Version du 19 octobre 2026")).toBeTruthy();
  });
});
