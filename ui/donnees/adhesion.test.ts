import { afterEach, describe, expect, test, vi } from "vitest";
import { accepterDemande, quitterEntreprise, refuserDemande, retirerMembre } from "./adhesion";
import { appelRpc } from "./rpc";
import { base } from "./base";
import { EVENEMENT_TABLE } from "./constantes";

afterEach(() => vi.restoreAllMocks());

function simulerRpc(error: { message: string } | null = null) {
  const rpc = vi.spyOn(base, "rpc").mockImplementation((() => Promise.resolve({ data: error ? null : 7, error })) as never);
  const annonces: string[] = [];
  const ecouter = (e: Event) => annonces.push((e as CustomEvent<string>).detail);
  window.addEventListener(EVENEMENT_TABLE, ecouter);
  return { rpc, annonces, fin: () => window.removeEventListener(EVENEMENT_TABLE, ecouter) };
}

describe("fonctions d'adhésion", () => {
  test.each([
    [
      "accepter en admin : droits null quelle que soit la liste",
      () => accepterDemande({ id: "d1" }, "admin", ["planning"]),
      "accepter_demande",
      { d: "d1", r: "admin", droits: null },
      ["demandes_adhesion", "membres"],
    ],
    [
      "accepter en membre : la liste choisie",
      () => accepterDemande({ id: "d1" }, "membre", ["planning"]),
      "accepter_demande",
      { d: "d1", r: "membre", droits: ["planning"] },
      ["demandes_adhesion", "membres"],
    ],
    ["refuser", () => refuserDemande({ id: "d2" }), "refuser_demande", { d: "d2" }, ["demandes_adhesion"]],
    ["retirer un membre", () => retirerMembre("e1", "u1"), "retirer_membre", { e: "e1", u: "u1" }, ["membres"]],
    ["quitter l'entreprise", () => quitterEntreprise("e1"), "quitter_entreprise", { e: "e1" }, []],
  ])("%s", async (_nom, appeler, fonction, args, tables) => {
    const { rpc, annonces, fin } = simulerRpc();
    await appeler();
    fin();
    expect(rpc).toHaveBeenCalledWith(fonction, args);
    expect(annonces).toEqual(tables);
  });

  test("un refus du service : son message, et aucune annonce", async () => {
    const { annonces, fin } = simulerRpc({ message: "Réservé aux administrateurs." });
    await expect(accepterDemande({ id: "d1" }, "membre", [])).rejects.toThrow("Réservé aux administrateurs.");
    fin();
    expect(annonces).toEqual([]);
  });

  test("appelRpc rend les données", async () => {
    simulerRpc().fin();
    await expect(appelRpc("chat_non_lus", { e: "e1" })).resolves.toBe(7);
  });
});
