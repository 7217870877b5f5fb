import "../../tests/fuseauParis";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { fireEvent, render, screen, within } from "@testing-library/react";
import { ContexteApp, CONTEXTE_VIDE, type Contexte } from "../../kit/contexte";
import { viderCache } from "../../donnees/cache";
import { boitesChangees } from "../../donnees/boitesMail";
import { installerPontFactice, retirerPont } from "../../tests/pontFactice";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import TableauDeBord from "./TableauDeBord";
import { BLOCS_TABLEAU, cleLocale } from "./disposition";

const FIRME = { id: "e1", nom: "Pelvarin", slug: "pelvarin" };

function afficher(voit: (page: string) => boolean = () => true, suite: Partial<Contexte> = {}) {
  const contexte: Contexte = {
    ...CONTEXTE_VIDE,
    entreprise: FIRME,
    profil: { nom: "Camille Rivière" } as Contexte["profil"],
    voit,
    ...suite,
  };
  return render(
    <ContexteApp.Provider value={contexte}>
      <TableauDeBord />
    </ContexteApp.Provider>,
  );
}

beforeEach(() => {
  localStorage.clear();
  faux.courant!.etat.tables = {};
  boitesChangees();
});
afterEach(() => {
  retirerPont();
  viderCache();
});

describe("tableau de bord", () => {
  test("chaque bloc sans données (tables vides, commandes natives sans réponse) montre son état vide, jamais une erreur", async () => {
    installerPontFactice(() => null);
    localStorage.setItem(cleLocale("e1"), JSON.stringify(BLOCS_TABLEAU.map((d) => ({ id: d.type, type: d.type, taille: d.taille }))));
    afficher();
    for (const vide of [
      "Rien d'urgent",
      "Stock pas suivi",
      "Personne à relancer",
      "Rien à faire",
      "Boîte mail pas branchée",
      "Pas encore d'activité",
      "Pas encore de message",
      "Aucun post prévu",
      "Note",
      "Raccourcis",
      "Ma semaine",
    ]) {
      await screen.findByText(vide);
    }
    expect(document.querySelectorAll("[data-bloc]")).toHaveLength(BLOCS_TABLEAU.length);
  });

  test("un membre sans compta ne voit ni courbe, ni ventes, ni relances, ni chiffre d'affaires ; rien ne sort du tableau", () => {
    installerPontFactice(() => null);
    const blocs = [
      { id: "courbe", type: "courbe", taille: 6 },
      { id: "ventes", type: "ventes", taille: 3 },
      { id: "relancer", type: "relancer", taille: 3 },
      { id: "ca", type: "chiffre", taille: 2, reglages: { quoi: "ca" } },
      { id: "t", type: "chiffre", taille: 2, reglages: { quoi: "taches" } },
      { id: "n", type: "note", taille: 4 },
    ];
    localStorage.setItem(cleLocale("e1"), JSON.stringify(blocs));
    afficher((page) => page !== "compta");
    expect([...document.querySelectorAll<HTMLElement>("[data-bloc]")].map((e) => e.dataset.bloc)).toEqual(["t", "n"]);
    expect(document.querySelector('[data-bloc="n"]')!.className).toContain("t2");
  });

  test("un tableau vide invite à ajouter des blocs ; le titre salue par le prénom", () => {
    installerPontFactice(() => null);
    localStorage.setItem(cleLocale("e1"), "[]");
    afficher();
    expect(screen.getByText("Ton tableau de bord est vide")).toBeTruthy();
    expect(within(document.querySelector("h1")!).getByText(/^(Bonne nuit|Bonjour|Bonsoir) Camille$/)).toBeTruthy();
  });

  test("le bloc Applications montre chaque appli avec sa propre tuile et son compteur, sauf le tableau de bord, et l'ouvre", () => {
    installerPontFactice(() => null);
    localStorage.setItem(cleLocale("e1"), JSON.stringify([{ id: "applis", type: "applis", taille: 6 }]));
    const ouvrirAppli = vi.fn();
    const applis = [
      { id: "accueil", nom: "Tableau de bord" },
      { id: "ventes", nom: "Ventes", badge: "facturesAttente" },
      { id: "achats", nom: "Achats" },
    ];
    afficher(() => true, { applis, badges: { facturesAttente: 3 }, ouvrirAppli });
    const bloc = within(document.querySelector('[data-bloc="applis"]') as HTMLElement);
    expect(bloc.queryByText("Tableau de bord")).toBeNull();
    const bouton = (nom: string) => bloc.getByText(nom).closest("button") as HTMLElement;
    expect(bouton("Ventes").textContent).toBe("3Ventes");
    expect(bouton("Achats").textContent).toBe("Achats");
    const tuile = (nom: string) => bouton(nom).querySelector<HTMLElement>("[data-appli]")!;
    expect([tuile("Ventes").dataset.appli, tuile("Achats").dataset.appli]).toEqual(["ventes", "achats"]);
    expect(tuile("Ventes").style.width).toBe("34px");
    expect(tuile("Ventes").querySelector("svg")!.innerHTML).not.toBe(tuile("Achats").querySelector("svg")!.innerHTML);
    fireEvent.click(bouton("Achats"));
    expect(ouvrirAppli).toHaveBeenCalledWith("achats");
  });
});
