import { act, fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, test, vi } from "vitest";
import { ContexteApp, CONTEXTE_VIDE, type Contexte } from "../kit";
import { AjouterAppli } from "./AjouterAppli";
import { applisVisibles } from "./catalogue";
import { Lanceur } from "./Lanceur";

const ecritures = vi.hoisted(() => ({ modifier: vi.fn<(...args: unknown[]) => Promise<void>>(async () => undefined) }));
vi.mock("../donnees/ecritures", async (original) => ({ ...(await original<object>()), modifier: ecritures.modifier }));

const applis = applisVisibles({ slug: "atelier", modules: null });

function lanceur(admin: boolean) {
  const onOuvrir = vi.fn();
  render(<Lanceur applis={applis} badges={{ taches: 3 }} admin={admin} onOuvrir={onOuvrir} onFermer={() => {}} onAjouter={() => {}} />);
  return onOuvrir;
}

const chercher = (texte: string) =>
  fireEvent.change(screen.getByPlaceholderText("Rechercher une application"), { target: { value: texte } });

describe("launcher", () => {
  test.each([
    ["reglages", ["Réglages"]],
    ["congés", ["Temps"]],
    ["rien du tout", []],
  ])("searching %s", (texte, noms) => {
    lanceur(true);
    chercher(texte);
    const tuiles = [...document.querySelectorAll(".lanceur-appli")].map((b) => b.textContent);
    expect(tuiles).toEqual(noms);
    expect(screen.queryByText("Aucune application ne s'appelle comme ça.") !== null).toBe(noms.length === 0);
  });

  test.each([
    [true, true],
    [false, false],
  ])("admin %s sees the add tile with an empty search: %s", (admin, visible) => {
    lanceur(admin);
    expect(screen.queryByText("Ajouter une app") !== null).toBe(visible);
  });

  test("Enter opens the first matching app; badges show their count", () => {
    const onOuvrir = lanceur(true);
    expect(document.querySelector(".lanceur-badge")?.textContent).toBe("3");
    chercher("fac");
    fireEvent.keyDown(screen.getByPlaceholderText("Rechercher une application"), { key: "Enter" });
    expect(onOuvrir.mock.calls[0][0].id).toBe("ventes");
  });
});

describe("app switch window", () => {
  function fenetre(admin: boolean, modules: string[] | null) {
    const rechargerEntreprises = vi.fn(async () => {});
    const ctx: Contexte = {
      ...CONTEXTE_VIDE,
      admin,
      rechargerEntreprises,
      entreprise: { id: "f1", nom: "Atelier", slug: "atelier", modules },
    };
    render(
      <ContexteApp.Provider value={ctx}>
        <AjouterAppli onFermer={() => {}} />
      </ContexteApp.Provider>,
    );
    return rechargerEntreprises;
  }
  const ligne = (module: string) => document.querySelector(`[data-module="${module}"]`)!;

  test("an empty list shows the defaults; the first change writes the whole default list with it", async () => {
    const recharger = fenetre(true, []);
    expect(ligne("compta").textContent).toContain("Installée");
    expect(ligne("rdv").textContent).toContain("Ajouter");
    await act(async () => {
      fireEvent.click(ligne("rdv").querySelector("button")!);
    });
    const [table, id, patch] = ecritures.modifier.mock.calls[0] as [string, string, { modules: string[] }];
    expect([table, id]).toEqual(["entreprises", "f1"]);
    expect(patch.modules).toHaveLength(20);
    expect(patch.modules.at(-1)).toBe("rdv");
    expect(recharger).toHaveBeenCalled();
    expect(ligne("rdv").textContent).toContain("Retirer");
  });

  test("a member who is not admin gets no buttons", () => {
    fenetre(false, ["chat"]);
    expect(document.querySelectorAll(".liste-modules button")).toHaveLength(0);
    expect(ligne("chat").textContent).toContain("Installée");
    expect(ligne("compta").textContent).toContain("—");
  });
});
