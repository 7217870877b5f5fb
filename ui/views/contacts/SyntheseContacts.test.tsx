import "../../tests/fuseauParis";
import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { AchatsContact } from "./modele";
import { SyntheseContacts } from "./SyntheseContacts";
import type { ContactCalcule, Figures } from "./synthese";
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

const AUCUNE: Figures = {
  clients: 0,
  clients_il_y_a_un_mois: 0,
  nouveaux: 0,
  precedents: 0,
  acheteurs: 0,
  fideles: 0,
  total_acheteurs: 0,
  achats_acheteurs: 0,
  par_mois: Array(12).fill(0),
};

interface Cartes {
  meilleurs?: ContactCalcule[];
  relancer?: ContactCalcule[];
  nouveaux?: ContactCalcule[];
}

function rendre(figures: Partial<Figures>, { meilleurs = [], relancer = [], nouveaux = [] }: Cartes = {}) {
  const montrerVue = vi.fn();
  const ouvrirFiche = vi.fn();
  const { container } = render(
    <SyntheseContacts
      figures={{ ...AUCUNE, ...figures }}
      meilleurs={meilleurs}
      relancer={{ lignes: relancer, total: relancer.length }}
      nouveaux={{ lignes: nouveaux, total: nouveaux.length }}
      maintenant={MAINTENANT}
      montrerVue={montrerVue}
      ouvrirFiche={ouvrirFiche}
    />,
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
      figures: { clients: 2, clients_il_y_a_un_mois: 2, acheteurs: 1, total_acheteurs: 30, achats_acheteurs: 1 },
      attendu: [
        ["Clients", "2", "0 % vs il y a un mois"],
        ["Nouveaux ce mois", "0", "autant qu'en novembre"],
        ["Ont déjà acheté", "1", "50 % des clients"],
        ["Panier moyen", "30,00 €", "1 achat"],
      ],
    },
    {
      cas: "cinq acheteurs dont deux fidèles, un nouveau de plus que le mois dernier",
      figures: { clients: 6, clients_il_y_a_un_mois: 5, nouveaux: 1, acheteurs: 5, fideles: 2, total_acheteurs: 360, achats_acheteurs: 8 },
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
      figures: { clients: 1, clients_il_y_a_un_mois: 1, precedents: 1 },
      attendu: [
        ["Clients", "1", "0 % vs il y a un mois"],
        ["Nouveaux ce mois", "0", "−1 vs novembre"],
      ],
    },
  ])("$cas", ({ figures, attendu }) => {
    expect(rendre(figures).chiffres).toEqual(attendu);
  });

  it("sans acheteur ni nouveau : les textes des cartes vides", () => {
    rendre({ clients: 1, clients_il_y_a_un_mois: 1 });
    expect(screen.getByText("Les nouveaux clients de chaque mois s'afficheront ici.")).toBeTruthy();
    expect(screen.getByText("Les clients qui achètent le plus apparaîtront ici.")).toBeTruthy();
    expect(screen.getByText("Personne à relancer : tous tes acheteurs sont revenus dans les 90 derniers jours.")).toBeTruthy();
    expect(screen.getByText("Pas encore de nouveau client ce mois-ci.")).toBeTruthy();
  });

  it("les lignes des cartes, et « Tout voir » montre la vue de la carte", () => {
    const a = client("a", 300, [120, 80], 100, { email: "a@ex.fr" });
    const b = client("b", 3, [], 5, { source: "shopify", infos_boutique: { client_depuis: ilYa(3) } });
    const { montrerVue, ouvrirFiche } = rendre({ clients: 2, nouveaux: 1, acheteurs: 1 }, { meilleurs: [a], relancer: [a], nouveaux: [b] });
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
