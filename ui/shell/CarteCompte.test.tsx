import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import * as moduleBase from "../donnees/base";
import type { BaseFactice } from "../tests/baseFactice";
import { CarteCompte } from "./CarteCompte";

vi.mock("../donnees/base", async () => {
  const { creerBaseFactice } = await import("../tests/baseFactice");
  return creerBaseFactice();
});

const etat = (moduleBase as unknown as { etat: BaseFactice }).etat;

function remplir(champs: Record<string, string>) {
  for (const [nom, valeur] of Object.entries(champs)) {
    fireEvent.change(document.querySelector(`input[name="${nom}"]`)!, { target: { value: valeur } });
  }
}

async function soumettre() {
  await act(async () => {
    fireEvent.submit(document.querySelector("form")!);
  });
}

beforeEach(() => {
  etat.connexion.mockClear();
  etat.inscription.mockClear();
});

afterEach(() => {
  window.history.replaceState(null, "", "/");
});

describe("sign-in", () => {
  test("the e-mail is trimmed, the password sent as typed, and the service's error worded in French", async () => {
    render(<CarteCompte onConnecte={() => {}} onRevoir={() => {}} />);
    remplir({ email: "  camille@pelvarin.test ", "mot-de-passe": " secret " });
    await soumettre();
    expect(etat.connexion).toHaveBeenCalledWith({ email: "camille@pelvarin.test", password: " secret " });
    expect(screen.getByRole("alert").textContent).toBe("E-mail ou mot de passe incorrect.");
    expect((document.querySelector('input[name="mot-de-passe"]') as HTMLInputElement).value).toBe(" secret ");
  });

  test("a session hands over to the root", async () => {
    const session = { user: { id: "u1" } };
    etat.connexion.mockResolvedValueOnce({ data: { session, user: session.user }, error: null });
    const onConnecte = vi.fn();
    render(<CarteCompte onConnecte={onConnecte} onRevoir={() => {}} />);
    remplir({ email: "a@b.test", "mot-de-passe": "x" });
    await soumettre();
    expect(onConnecte).toHaveBeenCalledWith(session);
  });

  test("the forgotten-password note toggles", () => {
    render(<CarteCompte onConnecte={() => {}} onRevoir={() => {}} />);
    fireEvent.click(screen.getByText("Mot de passe oublié ?"));
    expect(screen.getByText(/Mot de passe provisoire/).textContent).toContain("Demande à un admin de ton entreprise\u00a0: dans Équipe");
  });

  test.each([
    ["connexion", "1"],
    ["creation", "8"],
  ])("on the %s tab the form asks for at least %s characters", (onglet, minimum) => {
    if (onglet === "creation") window.history.replaceState(null, "", "/?onglet=creation");
    render(<CarteCompte onConnecte={() => {}} onRevoir={() => {}} />);
    expect(document.querySelector('input[name="mot-de-passe"]')!.getAttribute("minlength")).toBe(minimum);
  });
});

describe("sign-up", () => {
  function carteCreation() {
    window.history.replaceState(null, "", "/?onglet=creation");
    render(<CarteCompte onConnecte={() => {}} onRevoir={() => {}} />);
    expect(screen.getByText("Crée ton compte")).toBeTruthy();
    remplir({ nom: " Nina Roux ", email: " nina@exemple.test ", "mot-de-passe": "huit-car" });
  }

  test("without the terms box ticked nothing is sent", async () => {
    carteCreation();
    await soumettre();
    expect(screen.getByRole("alert").textContent).toBe("Coche la case pour accepter les conditions d'utilisation.");
    expect(etat.inscription).not.toHaveBeenCalled();
  });

  test("the metadata carries the trimmed name, the moment and the terms version", async () => {
    carteCreation();
    fireEvent.click(document.querySelector('input[name="cgu"]')!);
    await soumettre();
    const [{ email, password, options }] = etat.inscription.mock.calls[0] as [
      { email: string; password: string; options: { data: Record<string, string> } },
    ];
    expect({ email, password }).toEqual({ email: "nina@exemple.test", password: "huit-car" });
    expect(options.data.nom).toBe("Nina Roux");
    expect(options.data.cgu_version).toBe("2026-10-19");
    expect(Number.isNaN(Date.parse(options.data.cgu_acceptees_le))).toBe(false);
  });

  test("a user without identities means the address already has an account", async () => {
    etat.inscription.mockResolvedValueOnce({ data: { user: { id: "x", identities: [] }, session: null }, error: null });
    carteCreation();
    fireEvent.click(document.querySelector('input[name="cgu"]')!);
    await soumettre();
    expect(screen.getByRole("alert").textContent).toBe("Un compte existe déjà avec cet e-mail : connecte-toi.");
  });

  test("a confirmation to make shows the mail view, then back to sign-in with the fields kept", async () => {
    etat.inscription.mockResolvedValueOnce({ data: { user: { id: "x", identities: [{}] }, session: null }, error: null });
    carteCreation();
    fireEvent.click(document.querySelector('input[name="cgu"]')!);
    await soumettre();
    expect(screen.getByText("Vérifie ta boîte mail")).toBeTruthy();
    expect(screen.getByText("nina@exemple.test").tagName).toBe("STRONG");
    fireEvent.click(screen.getByText("J'ai confirmé, me connecter"));
    expect(screen.getByText("Content de te revoir")).toBeTruthy();
    expect((document.querySelector('input[name="mot-de-passe"]') as HTMLInputElement).value).toBe("huit-car");
  });
});
