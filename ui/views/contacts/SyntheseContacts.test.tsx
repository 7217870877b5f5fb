import "../../tests/fuseauParis";
import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { AchatsContact } from "./modele";
import { SyntheseContacts } from "./SyntheseContacts";
import type { ContactCalcule } from "./synthese";
import type { Contact } from "../../donnees/lignes";

const MAINTENANT = new Date(2026, 11, 15, 12, 0).getTime();
const JOUR = 86_400_000;
const ilYa = (jours: number) => new Date(MAINTENANT - jours * JOUR).toISOString();
const sansEspaces = (t: string | null | undefined) => (t ?? "").replace(/[\u202f\u00a0]/g, " ");

function client(id: string, depuisJours: number, achats: number[], dernierIlYa = 5, champs: Partial<Contact> = {}): ContactCalcule {
  const a: AchatsContact = achats.length
    ? { achats: [], n: achats.length, total: achats.reduce((t, x) => t + x, 0), dernier: ilYa(dernierIlYa) }
    : { achats: [], n: 0, total: 0, dernier: null };
  return { contact: { id, nom: `Client ${id}`, type: "client", created_at: ilYa(depuisJours), ...champs }, achats: a };
}

function rendre(calcules: ContactCalcule[]) {
  const montrerVue = vi.fn();
  const ouvrirFiche = vi.fn();
  const { container } = render(
    <SyntheseContacts calcules={calcules} maintenant={MAINTENANT} montrerVue={montrerVue} ouvrirFiche={ouvrirFiche} />,
  );
  const chiffres = [...container.querySelectorAll(".chiffres .stat")].map((s) => [
    s.querySelector(".stat-label")?.textContent,
    sansEspaces(s.querySelector(".stat-valeur")?.textContent),
    sansEspaces(s.querySelector(".stat-detail")?.textContent),
  ]);
  return { chiffres, montrerVue, ouvrirFiche };
}

describe("chiffres et cartes des clients", () => {
  it.each([
    {
      cas: "un acheteur d'un achat sur deux clients, autant de nouveaux que le mois dernier",
      calcules: [client("a", 300, [30]), client("b", 300, [])],
      attendu: [
        ["Clients", "2", "0 % vs il y a un mois"],
        ["Nouveaux ce mois", "0", "autant qu'en novembre"],
        ["Ont déjà acheté", "1", "50 % des clients"],
        ["Panier moyen", "30,00 €", "1 achat"],
      ],
    },
    {
      cas: "cinq acheteurs dont deux fidèles, un nouveau de plus que le mois dernier",
      calcules: [
        client("a", 2, [10, 20]),
        client("b", 300, [30, 40, 50]),
        client("c", 300, [60]),
        client("d", 300, [70]),
        client("e", 300, [80]),
        client("f", 300, []),
      ],
      attendu: [
        ["Clients", "6", "↑ +20 % vs il y a un mois"],
        ["Nouveaux ce mois", "1", "+1 vs novembre"],
        ["Ont déjà acheté", "5", "83 % des clients"],
        ["Reviennent acheter", "40 %", "2 clients fidèles"],
        ["Panier moyen", "45,00 €", "72,00 € par client"],
      ],
    },
    {
      cas: "un nouveau de moins que le mois dernier",
      calcules: [client("a", 35, [])],
      attendu: [
        ["Clients", "1", "0 % vs il y a un mois"],
        ["Nouveaux ce mois", "0", "−1 vs novembre"],
      ],
    },
  ])("$cas", ({ calcules, attendu }) => {
    expect(rendre(calcules).chiffres).toEqual(attendu);
  });

  it("sans acheteur ni nouveau : les textes des cartes vides", () => {
    rendre([client("a", 400, [])]);
    expect(screen.getByText("Les nouveaux clients de chaque mois s'afficheront ici.")).toBeTruthy();
    expect(screen.getByText("Les clients qui achètent le plus apparaîtront ici.")).toBeTruthy();
    expect(screen.getByText("Personne à relancer : tous tes acheteurs sont revenus dans les 90 derniers jours.")).toBeTruthy();
    expect(screen.getByText("Pas encore de nouveau client ce mois-ci.")).toBeTruthy();
  });

  it("les lignes des cartes, et « Tout voir » montre la vue de la carte", () => {
    const { montrerVue, ouvrirFiche } = rendre([
      client("a", 300, [120, 80], 100, { email: "a@ex.fr" }),
      client("b", 3, [], 5, { source: "shopify", infos_boutique: { client_depuis: ilYa(3) } }),
    ]);
    expect(sansEspaces(screen.getByText(/^2 achats · dernier le/).textContent)).toBe("2 achats · dernier le 6 sept.");
    expect(sansEspaces(screen.getByText(/^Dernier achat il y a/).textContent)).toBe("Dernier achat il y a 100 jours · 200,00 € en tout");
    expect(screen.getByText("depuis le 12 déc. · boutique en ligne")).toBeTruthy();
    expect(screen.getByText("pas encore d'achat")).toBeTruthy();
    fireEvent.click(screen.getByText("Client b"));
    expect(ouvrirFiche).toHaveBeenCalledWith("b");
    screen.getAllByRole("button", { name: "Tout voir" }).forEach((b) => fireEvent.click(b));
    expect(montrerVue.mock.calls.map(([v]) => v)).toEqual(["clients", "relancer", "nouveaux"]);
  });
});
