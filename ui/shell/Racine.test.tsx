import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import * as moduleBase from "../donnees/base";
import { installerPontFactice } from "../tests/pontFactice";
import type { BaseFactice } from "../tests/baseFactice";
import Racine from "./Racine";

vi.mock("../donnees/base", async () => {
  const { creerBaseFactice } = await import("../tests/baseFactice");
  return creerBaseFactice();
});

const etat = (moduleBase as unknown as { etat: BaseFactice }).etat;

const FIRME = { id: "f1", nom: "Atelier Lune", slug: "atelier-lune", modules: null, theme: null };

function avecCompte() {
  etat.session = { user: { id: "u1" } };
  etat.tables.profils = [{ id: "u1", nom: "Inès Martin", email: "ines@example.test", couleur: "#E2263B" }];
  etat.tables.entreprises = [FIRME];
  etat.tables.membres = [{ entreprise_id: "f1", user_id: "u1", role: "admin", droits: null }];
}

async function passerOuverture() {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(2600);
  });
}

beforeEach(() => {
  vi.useFakeTimers();
  installerPontFactice((appel) =>
    appel.nom === "claude_statut" ? { installe: true, connecte: false, compte: null, methode: null } : null,
  );
  etat.session = null;
  etat.tables = { profils: [], entreprises: [], membres: [], demandes_adhesion: [] };
  etat.canaux = [];
});

afterEach(() => {
  vi.useRealTimers();
});

describe("boot", () => {
  test("first launch: the opening screen, then the tour, then the account card", async () => {
    render(<Racine />);
    expect(screen.getByTestId("ecran-ouverture")).toBeTruthy();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(2500);
    });
    expect(screen.getByTestId("ecran-ouverture")).toBeTruthy();
    await passerOuverture();
    expect(screen.getByTestId("presentation")).toBeTruthy();
    await act(async () => {
      fireEvent.keyDown(window, { key: "Escape" });
    });
    expect(localStorage.getItem("vestrio-presentation-vue")).toBe("1");
    expect(screen.getByText("Content de te revoir")).toBeTruthy();
  });

  test("a stored session and a last firm still listed open that firm straight away", async () => {
    localStorage.setItem("vestrio-presentation-vue", "1");
    localStorage.setItem("brenmoor-derniere-entreprise", "f1");
    avecCompte();
    render(<Racine />);
    await passerOuverture();
    expect(screen.getByText("Atelier Lune")).toBeTruthy();
    expect(etat.canaux).toContain("membres-f1");
  });

  test.each([
    ["no last firm", null],
    ["a last firm the user no longer sees", "autre"],
  ])("%s: the firm choice opens", async (_, derniere) => {
    localStorage.setItem("vestrio-presentation-vue", "1");
    if (derniere) localStorage.setItem("brenmoor-derniere-entreprise", derniere);
    avecCompte();
    render(<Racine />);
    await passerOuverture();
    expect(screen.getByText("Salut Inès")).toBeTruthy();
    expect(screen.getByText("Mes entreprises")).toBeTruthy();
  });

  test("the tour seen again from the account card comes back to it without a session check", async () => {
    localStorage.setItem("vestrio-presentation-vue", "1");
    render(<Racine />);
    await passerOuverture();
    avecCompte();
    fireEvent.click(screen.getByText("Revoir la présentation"));
    expect(screen.getByTestId("presentation")).toBeTruthy();
    await act(async () => {
      fireEvent.keyDown(window, { key: "Escape" });
    });
    expect(screen.getByText("Content de te revoir")).toBeTruthy();
  });

  test("signing out from the firm shows the account card and keeps the last firm", async () => {
    localStorage.setItem("vestrio-presentation-vue", "1");
    localStorage.setItem("brenmoor-derniere-entreprise", "f1");
    avecCompte();
    render(<Racine />);
    await passerOuverture();
    await act(async () => {
      etat.emettreAuth("SIGNED_OUT", null);
    });
    expect(screen.getByText("Content de te revoir")).toBeTruthy();
    expect(localStorage.getItem("brenmoor-derniere-entreprise")).toBe("f1");
  });

  test("unreadable storage: no tour and no remembered firm", async () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("stockage indisponible");
    });
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("stockage indisponible");
    });
    avecCompte();
    render(<Racine />);
    await passerOuverture();
    expect(screen.getByText("Salut Inès")).toBeTruthy();
    vi.restoreAllMocks();
  });
});
