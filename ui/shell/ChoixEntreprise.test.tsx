import { act, fireEvent, render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, test, vi } from "vitest";
import * as moduleBase from "../donnees/base";
import { Toasts, type Entreprise } from "../kit";
import { ChoixEntreprise } from "./ChoixEntreprise";
import { chargeCreation } from "./creationEntreprise";
import type { BaseFactice } from "../tests/baseFactice";

vi.mock("../donnees/base", async () => {
  const { creerBaseFactice } = await import("../tests/baseFactice");
  return creerBaseFactice();
});

const etat = (moduleBase as unknown as { etat: BaseFactice }).etat;
const PROFIL = { id: "u1", nom: "Nina Roux", email: "nina@exemple.test", couleur: "#14B8A6" };
const firme = (id: string, nom = `Firme ${id}`): Entreprise => ({ id, nom, slug: id, theme: null });

function choix(entreprises: Entreprise[], recharger = vi.fn(async () => entreprises)) {
  const onChoisir = vi.fn();
  render(
    <>
      <ChoixEntreprise
        profil={PROFIL}
        entreprises={entreprises}
        onChoisir={onChoisir}
        recharger={recharger}
        onDeconnexion={() => {}}
        onRevoir={() => {}}
      />
      <Toasts />
    </>,
  );
  return { onChoisir, recharger };
}

async function attendreRendu() {
  await act(async () => {
    await new Promise((r) => setTimeout(r, 0));
  });
}

// The service's answer per database function (the screen also reads the invitations when it opens).
let reponses: Record<string, { data: unknown; error: unknown }> = {};

beforeEach(() => {
  etat.tables.demandes_adhesion = [];
  reponses = {};
  etat.rpc.mockReset();
  etat.rpc.mockImplementation(async (fonction) => reponses[fonction as string] ?? { data: null, error: null });
});

describe("the choice", () => {
  test.each([
    [0, null, "Pour commencer, crée ton entreprise ou rejoins ton équipe."],
    [1, "3", "Choisis une entreprise, crée la tienne ou rejoins une équipe."],
    [2, "3", "Choisis une entreprise, crée la tienne ou rejoins une équipe."],
    [6, "4", "Choisis une entreprise, crée la tienne ou rejoins une équipe."],
  ])("%s firms: grid of %s columns", (n, colonnes, sous) => {
    choix(Array.from({ length: n }, (_, i) => firme(`f${i}`)));
    expect(screen.getByText("Salut Nina")).toBeTruthy();
    expect(screen.getByText(sous)).toBeTruthy();
    expect(document.querySelector(".grille-entreprises")?.getAttribute("data-colonnes") ?? null).toBe(colonnes);
  });

  test("a refused request stays until OK, then never shows again on this computer", async () => {
    etat.tables.demandes_adhesion = [
      { id: "d1", user_id: "u1", entreprise_id: "f9", entreprise_nom: "Pelvarin", statut: "refusee", created_at: "2026-12-01T10:00:00Z" },
    ];
    choix([]);
    await attendreRendu();
    expect(screen.getByText("L'admin n'a pas accepté ta demande")).toBeTruthy();
    fireEvent.click(screen.getByText("OK"));
    expect(screen.queryByText("Mes demandes")).toBeNull();
    expect(Object.keys(JSON.parse(localStorage.getItem("vestrio-demandes-vues")!))).toEqual(["d1"]);
  });

  test("an accepted request reloads the firms by itself, and Entrer opens the firm", async () => {
    etat.tables.demandes_adhesion = [
      { id: "d2", user_id: "u1", entreprise_id: "f9", entreprise_nom: "Pelvarin", statut: "acceptee", created_at: "2026-12-01T10:00:00Z" },
    ];
    const pelvarin = firme("f9", "Pelvarin");
    const { onChoisir, recharger } = choix(
      [],
      vi.fn(async () => [pelvarin]),
    );
    await attendreRendu();
    expect(recharger).toHaveBeenCalled();
    await act(async () => {
      fireEvent.click(screen.getByText("Entrer"));
    });
    expect(onChoisir).toHaveBeenCalledWith(pelvarin);
  });
});

describe("invitations", () => {
  const INVITATION = { id: "i1", entreprise_id: "f9", entreprise_nom: "Pelvarin", role: "admin", created_at: "2026-12-01T10:00:00Z" };

  test("an invitation waits for the answer; Rejoindre joins and opens the firm", async () => {
    reponses.mes_invitations = { data: [INVITATION], error: null };
    const pelvarin = firme("f9", "Pelvarin");
    const { onChoisir } = choix(
      [],
      vi.fn(async () => [pelvarin]),
    );
    await attendreRendu();
    expect(screen.getByText("Mes invitations")).toBeTruthy();
    expect(screen.getByText("T'invite comme admin · le 1 décembre")).toBeTruthy();
    expect(onChoisir).not.toHaveBeenCalled();
    reponses.mes_invitations = { data: [], error: null };
    await act(async () => {
      fireEvent.click(screen.getByText("Rejoindre"));
    });
    expect(etat.rpc).toHaveBeenCalledWith("accepter_invitation", { i: "i1" });
    expect(screen.getByText("Tu fais partie de Pelvarin")).toBeTruthy();
    expect(onChoisir).toHaveBeenCalledWith(pelvarin);
  });

  test("a refused answer is shown and the invitation read again; declining asks first", async () => {
    reponses.mes_invitations = { data: [INVITATION], error: null };
    reponses.accepter_invitation = { data: null, error: { message: "Cette invitation n'existe plus.", code: "P0002" } };
    const { onChoisir } = choix([]);
    await attendreRendu();
    await act(async () => {
      fireEvent.click(screen.getByText("Rejoindre"));
    });
    expect(screen.getByText("Cette invitation n'existe plus.")).toBeTruthy();
    expect(onChoisir).not.toHaveBeenCalled();
    expect(etat.rpc.mock.calls.filter(([fonction]) => fonction === "mes_invitations")).toHaveLength(2);

    const question = vi.spyOn(window, "confirm").mockReturnValue(true);
    await act(async () => {
      fireEvent.click(screen.getByText("Refuser"));
    });
    expect(question).toHaveBeenCalledWith("Refuser l'invitation de Pelvarin ? L'admin pourra t'inviter à nouveau.");
    expect(etat.rpc).toHaveBeenCalledWith("refuser_invitation", { i: "i1" });
    expect(screen.getByText("Invitation refusée")).toBeTruthy();
    question.mockRestore();
  });
});

describe("joining", () => {
  async function rejoindre(code: string) {
    fireEvent.click(screen.getByText("Rejoindre une équipe"));
    fireEvent.change(document.querySelector('input[name="code"]')!, { target: { value: code } });
    await act(async () => {
      fireEvent.submit(document.querySelector("form")!);
    });
  }

  test.each([
    ["k7-m2p9-x4q8", "K7-M2P9-X4Q8", false],
    ["ab-cd-ef", "AB-CD-EF", true],
  ])("%s is shown as %s; button disabled: %s", async (tape, affiche, desactive) => {
    choix([]);
    await rejoindre(tape);
    if (!desactive) return expect(etat.rpc).toHaveBeenCalledWith("demander_adhesion", { code_saisi: affiche });
    expect((document.querySelector('input[name="code"]') as HTMLInputElement).value).toBe(affiche);
    expect(screen.getByText("Envoyer la demande").closest("button")!.disabled).toBe(true);
    expect(etat.rpc).not.toHaveBeenCalledWith("demander_adhesion", expect.anything());
  });

  test.each([
    [{ message: "Could not find the function", code: "PGRST202" }, "Les demandes ne sont pas encore ouvertes. Réessaie un peu plus tard."],
    [{ message: "Ce code ne marche pas.", code: "P0001" }, "Ce code ne marche pas."],
  ])("error %o", async (error, message) => {
    reponses.demander_adhesion = { data: null, error };
    choix([]);
    await rejoindre("PV-EQUI-PE26");
    expect(screen.getByRole("alert").textContent).toBe(message);
    expect((document.querySelector('input[name="code"]') as HTMLInputElement).value).toBe("PV-EQUI-PE26");
  });

  test("a code of a firm the user belongs to: toast, back to the choice, and that firm opens", async () => {
    const pelvarin = firme("f9", "Pelvarin");
    reponses.demander_adhesion = { data: { id: null, entreprise_nom: "Pelvarin", statut: "deja_membre" }, error: null };
    const { onChoisir } = choix(
      [pelvarin],
      vi.fn(async () => [pelvarin]),
    );
    await rejoindre("PV-EQUI-PE26");
    expect(screen.getByText("Tu fais déjà partie de Pelvarin")).toBeTruthy();
    expect(screen.getByText("Mes entreprises")).toBeTruthy();
    expect(onChoisir).toHaveBeenCalledWith(pelvarin);
  });

  test("a request filed shows the waiting view and remembers the firm's name", async () => {
    reponses.demander_adhesion = { data: { id: "d3", entreprise_nom: "Pelvarin", statut: "en_attente" }, error: null };
    choix([]);
    await rejoindre("PV-EQUI-PE26");
    expect(screen.getByText("Demande envoyée à Pelvarin")).toBeTruthy();
    expect(JSON.parse(localStorage.getItem("vestrio-demandes-noms")!)).toEqual({ d3: "Pelvarin" });
  });
});

describe("creating a firm", () => {
  test.each([
    ["clair", { fond: "#FAFAF9", surface: "#FFFFFF", texte: "#18181B" }],
    ["sombre", { fond: "#09090B", surface: "#131316", texte: "#F4F4F5" }],
  ] as const)("the %s theme", (mode, couleurs) => {
    expect(chargeCreation("  Boulangerie  ", " Pain ", mode, "#E2263B")).toEqual({
      nom: "Boulangerie",
      description: "Pain",
      theme: { mode, ...couleurs, accent: "#E2263B", accent_texte: "#FFFFFF", police: "inter" },
    });
  });

  test("a new firm with the name of an existing one: the new one opens", async () => {
    const ancienne = firme("f1", "Boulangerie");
    const nouvelle = firme("f2", "Boulangerie");
    const { onChoisir } = choix(
      [ancienne],
      vi.fn(async () => [ancienne, nouvelle]),
    );
    fireEvent.click(screen.getByText("Créer mon entreprise"));
    expect(screen.getByText("Continuer").closest("button")!.disabled).toBe(true);
    fireEvent.change(document.querySelector('input[name="nom-entreprise"]')!, { target: { value: " Boulangerie " } });
    await act(async () => {
      fireEvent.submit(document.querySelector("form")!);
    });
    expect(etat.rpc.mock.calls.map(([fonction]) => fonction)).toContain("creer_entreprise");
    expect(onChoisir).toHaveBeenCalledWith(nouvelle);
  });

  test("a refusal in the answer is shown under the form", async () => {
    reponses.creer_entreprise = { data: { erreur: "Donne un nom à ton entreprise." }, error: null };
    choix([]);
    fireEvent.click(screen.getByText("Créer mon entreprise"));
    fireEvent.change(document.querySelector('input[name="nom-entreprise"]')!, { target: { value: "X" } });
    await act(async () => {
      fireEvent.submit(document.querySelector("form")!);
    });
    expect(screen.getByRole("alert").textContent).toBe("Donne un nom à ton entreprise.");
  });
});
