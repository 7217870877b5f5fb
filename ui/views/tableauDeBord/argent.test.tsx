import "../../tests/fuseauParis";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { ContexteApp, CONTEXTE_VIDE, type Contexte } from "../../kit/contexte";
import { Toasts } from "../../kit/toast";
import { viderCache } from "../../donnees/cache";
import type { Reponse } from "../../tests/baseFactice";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import TableauDeBord from "./TableauDeBord";
import { bornesDuJour } from "./Aujourdhui";
import { cleLocale } from "./disposition";
import { detailSource } from "./ReglageArgent";

// Sunday 29 March 2026, 14:30 in Paris: the day the clocks go forward.
const MAINTENANT = new Date("2026-03-29T12:30:00Z");
// The month so far: from 1 March to the end of today.
const MARS = { de: "2026-02-28T23:00:00.000Z", a: "2026-03-29T22:00:00.000Z" };
const FEVRIER = { de: "2026-01-31T23:00:00.000Z", a: "2026-02-28T23:00:00.000Z" };
const AUJOURDHUI = { de: "2026-03-28T23:00:00.000Z", a: "2026-03-29T22:00:00.000Z" };
const HIER = { de: "2026-03-27T23:00:00.000Z", a: "2026-03-28T13:00:00.000Z" };

type CA = { ventes: number; factures: number; nb_ventes: number; nb_factures: number };
const ca = (ventes: number, nbVentes: number, factures = 0, nbFactures = 0): CA => ({
  ventes,
  factures,
  nb_ventes: nbVentes,
  nb_factures: nbFactures,
});

function repondreCA(
  parBornes: [{ de: string; a: string }, CA][],
  autres: (f: string, args: Record<string, unknown>) => Reponse | null = () => null,
) {
  faux.courant!.etat.repondre((fonction, args) => {
    const a = args as Record<string, unknown>;
    const autre = autres(fonction, a);
    if (autre) return autre;
    if (fonction === "accueil_ca") {
      const trouve = parBornes.find(([b]) => b.de === a.de && b.a === a.a);
      return { data: trouve ? trouve[1] : ca(0, 0), error: null };
    }
    return { data: [], error: null };
  });
}

function afficher(suite: Partial<Contexte> = {}, blocs: unknown[] = [{ id: "a", type: "aujourdhui", taille: 6 }]) {
  localStorage.setItem(cleLocale("e1"), JSON.stringify(blocs));
  const contexte: Contexte = {
    ...CONTEXTE_VIDE,
    entreprise: { id: "e1", nom: "Pelvarin", slug: "pelvarin", argent: null } as Contexte["entreprise"],
    ...suite,
  };
  return render(
    <ContexteApp.Provider value={contexte}>
      <TableauDeBord />
      <Toasts />
    </ContexteApp.Provider>,
  );
}

const figure = async (label: string) => (await screen.findByText(label)).closest("button") as HTMLElement;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(MAINTENANT);
  localStorage.clear();
  faux.courant!.etat.tables = {};
  faux.courant!.etat.appels = [];
});
afterEach(() => {
  vi.useRealTimers();
  viderCache();
});

describe("bornes du jour", () => {
  test.each([
    ["le jour du passage à l'heure d'été", "2026-03-29T12:30:00Z", AUJOURDHUI, HIER],
    [
      "juste après minuit",
      "2026-06-10T22:05:00Z",
      { de: "2026-06-10T22:00:00.000Z", a: "2026-06-11T22:00:00.000Z" },
      { de: "2026-06-09T22:00:00.000Z", a: "2026-06-09T22:00:00.000Z" },
    ],
    [
      "un soir d'hiver",
      "2026-01-15T20:59:00Z",
      { de: "2026-01-14T23:00:00.000Z", a: "2026-01-15T23:00:00.000Z" },
      { de: "2026-01-13T23:00:00.000Z", a: "2026-01-14T20:00:00.000Z" },
    ],
  ])("%s : aujourd'hui de minuit à minuit, hier jusqu'au début de l'heure en cours", (_, quand, aujourdhui, hier) => {
    expect(bornesDuJour(new Date(quand))).toEqual({ aujourdhui, hier });
  });
});

describe("bloc Aujourd'hui", () => {
  test.each([
    ["des ventes hier à la même heure", ca(200, 2), /^↑ \+50 % 3 ventes · vs hier$/],
    ["rien hier à cette heure", ca(0, 0), /^3 ventes · rien hier à cette heure$/],
  ])("ventes du jour contre %s", async (_, hier, detail) => {
    repondreCA([
      [MARS, ca(1200, 12, 800, 2)],
      [FEVRIER, ca(1000, 10)],
      [AUJOURDHUI, ca(300, 3)],
      [HIER, hier],
    ]);
    afficher();
    const ventes = await figure("Ventes aujourd'hui");
    await waitFor(() => expect(ventes.querySelector(".stat-valeur")!.textContent).toMatch(/^300,00\s€$/));
    expect(ventes.querySelector(".stat-detail")!.textContent).toMatch(detail);
    expect(ventes.title).toMatch(/^Comparé à hier à la même heure\./);
    const argent = await figure("Reçu sur le compte · mars");
    expect(argent.querySelector(".stat-valeur")!.textContent).toMatch(/^2\s000,00\s€$/);
    expect(argent.title).toBe(
      "Ventes en ligne, caisse et factures payées : ce qui arrive sur ton compte, après les " +
        "commissions des plateformes, seulement l'argent déjà versé. · +100 % vs février 2026",
    );
  });

  test("sans vente (seulement des factures) sur les deux périodes, pas de chiffre des ventes du jour", async () => {
    repondreCA([
      [MARS, ca(0, 0, 800, 2)],
      [FEVRIER, ca(0, 0, 500, 1)],
      [AUJOURDHUI, ca(0, 0)],
    ]);
    afficher();
    await figure("Reçu sur le compte · mars");
    expect(screen.queryByText("Ventes aujourd'hui")).toBeNull();
  });

  test("sans compta, le bloc ne lit aucun chiffre d'argent et ne montre que mes tâches", async () => {
    repondreCA([[MARS, ca(1200, 12)]]);
    afficher({ voit: (page) => page !== "compta" });
    await figure("Mes tâches du jour");
    expect(screen.queryByText("Ce que je compte")).toBeNull();
    expect(faux.courant!.etat.appels.filter((a) => a.fonction === "accueil_ca")).toEqual([]);
  });
});

describe("ce que compte le tableau de bord", () => {
  const SOURCES = [
    { source: "shopify", nom: "Boutique Shopify", verse: 120.5, a_recevoir: 0 },
    { source: "impact", nom: "Impact", verse: 0, a_recevoir: 30 },
    { source: "caisse", nom: "Caisse", verse: 10, a_recevoir: 2.5 },
  ];

  test.each([
    [{ verse: 120.5, a_recevoir: 0 }, /^120,50\s€ reçus$/],
    [{ verse: 0, a_recevoir: 30 }, /^30,00\s€ à recevoir$/],
    [{ verse: 10, a_recevoir: 2.5 }, /^10,00\s€ reçus · 2,50\s€ à recevoir$/],
    [{ verse: 0, a_recevoir: 0 }, /^Rien sur la période$/],
  ])("détail d'une source %o", (s, attendu) => {
    expect(detailSource(s)).toMatch(attendu);
  });

  async function ouvrir(refus: string | null, suite: Partial<Contexte> = {}) {
    repondreCA([[MARS, ca(1200, 12)]], (fonction) => {
      if (fonction === "argent_tableau") return { data: { sources: SOURCES }, error: null };
      if (fonction === "argent_regler") return { data: null, error: refus ? { message: refus } : null };
      return null;
    });
    const recharger = vi.fn();
    afficher({ admin: true, rechargerEntreprises: recharger, ...suite });
    fireEvent.click(await screen.findByText("Ce que je compte"));
    const dialogue = within(await screen.findByRole("dialog"));
    await dialogue.findByText("Boutique Shopify");
    return { dialogue, recharger };
  }

  test("un admin choisit pour toute l'équipe : chaque changement envoie tous les réglages, puis recharge les entreprises", async () => {
    const { dialogue, recharger } = await ouvrir(null);
    expect(dialogue.getByText("Le choix vaut pour toute l'équipe, sur l'ordinateur et le téléphone, tout de suite.")).toBeTruthy();
    expect(faux.courant!.etat.appels.find((a) => a.fonction === "argent_tableau")!.args).toEqual({ e: "e1", ...MARS });
    fireEvent.click(dialogue.getByText("Ce que paie le client"));
    fireEvent.click(dialogue.getByLabelText(/Impact/));
    fireEvent.click(dialogue.getByLabelText(/Compter l'argent pas encore versé/));
    await waitFor(() => expect(recharger).toHaveBeenCalledTimes(3));
    expect(faux.courant!.etat.appels.filter((a) => a.fonction === "argent_regler").map((a) => a.args)).toEqual([
      { e: "e1", reglages: { montant: "brut", en_attente: false, exclues: [] } },
      { e: "e1", reglages: { montant: "brut", en_attente: false, exclues: ["impact"] } },
      { e: "e1", reglages: { montant: "brut", en_attente: true, exclues: ["impact"] } },
    ]);
    expect((dialogue.getByLabelText(/Impact/) as HTMLInputElement).checked).toBe(false);
    expect(dialogue.getByText("Ce que paie le client").getAttribute("aria-pressed")).toBe("true");
  });

  test("un refus du service s'affiche tel quel et le choix reste à l'écran", async () => {
    const { dialogue, recharger } = await ouvrir("Il faut être admin de l'entreprise.");
    fireEvent.click(dialogue.getByLabelText(/Boutique Shopify/));
    await screen.findByText("Il faut être admin de l'entreprise.");
    expect((dialogue.getByLabelText(/Boutique Shopify/) as HTMLInputElement).checked).toBe(false);
    expect(recharger).not.toHaveBeenCalled();
  });

  test("un membre qui n'est pas admin voit le choix sans pouvoir le changer", async () => {
    const { dialogue } = await ouvrir(null, { admin: false });
    expect(dialogue.getByText("Seul un admin de l'entreprise peut changer ce choix.")).toBeTruthy();
    const controles = [
      ...screen.getByRole("dialog").querySelectorAll<HTMLInputElement | HTMLButtonElement>(".modale-corps input, .modale-corps button"),
    ];
    expect(controles.length).toBeGreaterThan(0);
    expect(controles.every((c) => c.disabled)).toBe(true);
  });

  test("aucune source sur la période", async () => {
    repondreCA([[MARS, ca(1200, 12)]], (fonction) => (fonction === "argent_tableau" ? { data: { sources: [] }, error: null } : null));
    afficher({ admin: true });
    fireEvent.click(await screen.findByText("Ce que je compte"));
    await within(await screen.findByRole("dialog")).findByText("Aucune entrée d'argent sur la période.");
  });
});

describe("courbe du chiffre d'affaires", () => {
  const COURBE = [{ id: "c", type: "courbe", taille: 6 }];
  const JOURS_MARS = { de: MARS.de, a: MARS.a };

  test("le total de la période, son évolution et la courbe jour par jour, lue par jour de la période", async () => {
    repondreCA(
      [
        [MARS, ca(1200, 12, 800, 2)],
        [FEVRIER, ca(1000, 10)],
      ],
      (fonction, args) =>
        fonction === "accueil_ca_par_jour"
          ? {
              data:
                args.de === MARS.de
                  ? [
                      { jour: "2026-03-02", ca: 1500, nb: 10 },
                      { jour: "2026-03-20T00:00:00", ca: 500, nb: 4 },
                    ]
                  : [{ jour: "2026-02-03", ca: 1000, nb: 10 }],
              error: null,
            }
          : null,
    );
    const { container } = afficher({}, COURBE);
    await screen.findByText(/^2\s000,00\s€$/);
    expect(screen.getByText("+100 %").className).toMatch(/bon/);
    expect(screen.getByText("14 ventes · TTC · vs février 2026")).toBeTruthy();
    await waitFor(() => expect(container.querySelector(".recharts-responsive-container")).not.toBeNull());
    expect(faux.courant!.etat.appels.filter((a) => a.fonction === "accueil_ca_par_jour").map((a) => a.args)).toEqual(
      expect.arrayContaining([
        { e: "e1", ...JOURS_MARS },
        { e: "e1", ...FEVRIER },
      ]),
    );
  });

  test("sans vente sur la période, la courbe dit qu'il n'y a rien encore", async () => {
    repondreCA([]);
    afficher({}, COURBE);
    await screen.findByText("Pas encore de vente sur cette période");
    expect(screen.getByText("0 vente · TTC · vs février 2026")).toBeTruthy();
  });
});
