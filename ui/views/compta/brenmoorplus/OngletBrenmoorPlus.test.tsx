import "../../../tests/fuseauParis";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { fireEvent, screen, waitFor, within } from "@testing-library/react";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import { FIRME_COMPTA, finir, rendrePageCompta, repartir } from "../../../tests/pageCompta";

const f = () => faux.courant!.etat;
const BRENMOOR = { ...FIRME_COMPTA, id: "eb", nom: "Brenmoor", slug: "brenmoor" };
const LIVE = {
  payants: 200,
  mensuels: 150,
  annuels: 50,
  nouveaux_30j: 40,
  annuels_30j: 10,
  resilies: 10,
  essais: 620,
  offerts: 12,
  mensuel_net: 0,
};
const espaces = (t: string | null) => (t ?? "").replace(/[\u202f\u00a0]/g, " ");
const vente = (date: string, net: number, libelle = "Brenmoor+ mensuel") => ({
  id: `${date}${libelle}`,
  entreprise_id: "eb",
  source: "brenmoorplus_apple",
  date,
  libelle,
  brut: net,
  tva: 0,
  frais: 0,
  net,
  details: {},
});

beforeEach(() => repartir(f()));
afterEach(finir);

describe("l'onglet Brenmoor+ & projections", () => {
  test("les chiffres en direct, les hypothèses tirées du réel et la projection qui suit les changements", async () => {
    f().repondre((fonction) =>
      fonction === "fonctions/connexions" ? { data: { brenmoorplus: LIVE }, error: null } : { data: null, error: null },
    );
    f().tables.ventes = [
      vente("2026-03-10T10:00:00Z", 3),
      vente("2026-03-01T10:00:00Z", 3),
      vente("2026-02-20T10:00:00Z", 30, "Brenmoor+ annuel"),
    ];
    rendrePageCompta("brenmoorplus", BRENMOOR);
    await screen.findByText("Abonnés payants", { selector: ".stat-label" });
    expect(f().appels.find((a) => a.fonction === "fonctions/connexions")?.args).toEqual({ action: "brenmoor_live", entreprise: "eb" });
    const chiffre = (label: string) =>
      espaces((screen.getByText(label, { selector: ".stat-label" }).closest(".stat") as HTMLElement).textContent);
    expect(chiffre("Abonnés payants")).toBe("Abonnés payants200150 mensuels · 50 annuels");
    expect(chiffre("Nouveaux sur 30 jours")).toBe("Nouveaux sur 30 jours40620 essais gratuits au total");
    await waitFor(() => expect((screen.getByLabelText("Part d'annuels (%)", { exact: false }) as HTMLInputElement).value).toBe("25"));
    expect((screen.getByLabelText("Départs / mois (%)", { exact: false }) as HTMLInputElement).value).toBe("5");
    expect((screen.getByLabelText("Net d'un an (€)", { exact: false }) as HTMLInputElement).value).toBe("30");
    const besoin = () => (screen.getByText("Nouveaux abonnés nécessaires chaque mois").nextElementSibling as HTMLElement).textContent;
    expect(besoin()).toBe("9");
    const table = within(screen.getByRole("table"));
    expect(table.getAllByRole("row")).toHaveLength(14);
    expect(espaces(table.getAllByRole("row")[1].textContent)).toBe("Aujourd'hui Réel20036,00 € (30 j)");
    expect(espaces(table.getAllByRole("row")[2].textContent)).toMatch(/^avr\. 2026/);

    fireEvent.change(screen.getByLabelText("Sur"), { target: { value: "24" } });
    expect(table.getAllByRole("row")).toHaveLength(26);
    fireEvent.change(screen.getByLabelText("Net d'un mois (€)", { exact: false }), { target: { value: "0" } });
    fireEvent.change(screen.getByLabelText("Net d'un an (€)", { exact: false }), { target: { value: "0" } });
    expect(besoin()).toBe("—");
  });

  test("quand le serveur de l'appli ne répond pas, l'état vide le dit", async () => {
    f().repondre((fonction) =>
      fonction === "fonctions/connexions" ? { data: null, error: { message: "refus" } } : { data: null, error: null },
    );
    rendrePageCompta("brenmoorplus", BRENMOOR);
    await screen.findByText("Les chiffres de Brenmoor+ ne répondent pas");
  });

  test("une autre entreprise n'a pas l'onglet et ne demande rien au serveur", async () => {
    rendrePageCompta("brenmoorplus");
    await screen.findByText("Réservé à l'entreprise Brenmoor.");
    expect(f().appels.some((a) => a.fonction === "fonctions/connexions")).toBe(false);
  });
});
