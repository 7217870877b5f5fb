// The customer picker: a sheet created from it counts as chosen at once (no second sheet from a
// second click); a name that matches nobody, typed after a choice, unlinks the customer chosen.
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { beforeEach, describe, expect, test, vi } from "vitest";
import { CONTEXTE_VIDE, ContexteApp, Toasts } from "../../kit";
import type { ClientAffaire } from "./affaires";

const inserer = vi.hoisted(() => vi.fn());
vi.mock("../../donnees", async (original) => ({ ...(await original<object>()), inserer }));

import { ChoixClient } from "./ChoixClient";

const JULIE: ClientAffaire = { id: "c1", nom: "Julie Bernard", societe: null, email: null, telephone: null, type: "client" };

function choix(valeur: string | null) {
  const onChange = vi.fn();
  render(
    <ContexteApp.Provider value={{ ...CONTEXTE_VIDE, entreprise: { id: "e1", nom: "Pelvarin", slug: "pelvarin" } }}>
      <ChoixClient clients={[JULIE]} valeur={valeur} onChange={onChange} />
      <Toasts />
    </ContexteApp.Provider>,
  );
  return { onChange, champ: screen.getByPlaceholderText("Nom du client") };
}

beforeEach(() => {
  inserer.mockReset();
  inserer.mockImplementation(async (_table: string, ligne: Record<string, unknown>) => ({
    id: "c2",
    societe: null,
    email: null,
    telephone: null,
    ...ligne,
  }));
});

describe("le choix du client", () => {
  test("« Créer » fait une fiche, la relie et disparaît aussitôt, avant que les contacts soient relus", async () => {
    const { onChange, champ } = choix(null);
    fireEvent.change(champ, { target: { value: "Paul Martin " } });
    fireEvent.click(screen.getByRole("button", { name: /Créer « Paul Martin »/ }));
    await screen.findByText("Fiche « Paul Martin » créée dans Clients");
    expect(onChange).toHaveBeenLastCalledWith("c2");
    expect(screen.queryByRole("button", { name: /Créer/ })).toBeNull();
    expect(inserer).toHaveBeenCalledTimes(1);
    expect(inserer).toHaveBeenCalledWith("contacts", { entreprise_id: "e1", type: "client", nom: "Paul Martin" });
  });

  test("un nom inconnu tapé après un choix délie le client choisi ; le bon nom le relie", async () => {
    const { onChange, champ } = choix("c1");
    expect((champ as HTMLInputElement).value).toBe("Julie Bernard");
    fireEvent.change(champ, { target: { value: "Julie Bernardi" } });
    expect(onChange).toHaveBeenLastCalledWith(null);
    fireEvent.change(champ, { target: { value: "Julie Bernard" } });
    await waitFor(() => expect(onChange).toHaveBeenLastCalledWith("c1"));
  });
});
