import "../../tests/fuseauParis";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { ContexteApp, CONTEXTE_VIDE, type Contexte, type Membre } from "../../kit/contexte";
import { viderCache } from "../../donnees/cache";
import { installerPontFactice, retirerPont } from "../../tests/pontFactice";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import TableauDeBord from "./TableauDeBord";
import { cleLocale } from "./disposition";
import { comparaisonChiffre } from "./donnees";
import { contenuVente, etatVentes } from "./Ventes";

// Sunday 29 March 2026, 14:30 in Paris; the month so far runs from 1 March, the period before is February.
const MAINTENANT = new Date("2026-03-29T12:30:00Z");
const MARS = { de: "2026-02-28T23:00:00.000Z", a: "2026-03-29T22:00:00.000Z" };
const FEVRIER_JOURS = { debut: "2026-02-01", fin: "2026-02-28" };
const MOI = "u1";
const CAMILLE: Membre = {
  user_id: MOI,
  role: "admin",
  droits: null,
  profils: { nom: "Camille Rivière", couleur: "#C2410C" } as Membre["profils"],
};

const f = () => faux.courant!.etat;

function afficher(blocs: unknown[], suite: Partial<Contexte> = {}) {
  localStorage.setItem(cleLocale("e1"), JSON.stringify(blocs));
  const contexte: Contexte = {
    ...CONTEXTE_VIDE,
    entreprise: { id: "e1", nom: "Pelvarin", slug: "pelvarin", argent: null } as Contexte["entreprise"],
    session: { user: { id: MOI } } as Contexte["session"],
    membres: [CAMILLE],
    ...suite,
  };
  return render(
    <ContexteApp.Provider value={contexte}>
      <TableauDeBord />
    </ContexteApp.Provider>,
  );
}

const bloc = (id: string) => within(document.querySelector(`[data-bloc="${id}"]`) as HTMLElement);
const chiffre = (quoi: string) => ({ id: quoi, type: "chiffre", taille: 2, reglages: { quoi } });

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(MAINTENANT);
  localStorage.clear();
  installerPontFactice(() => null);
  f().tables = {};
  f().appels = [];
  f().ecritures.length = 0;
  f().repondre((fonction, args) => {
    const a = args as { de?: string; debut?: string; aujourdhui?: string };
    // The key figures as the service counts them: the sums and counts are the database's (see its schema tests).
    if (fonction === "accueil_a_encaisser")
      return { data: a.aujourdhui === "2026-03-29" ? { n: 2, total: 1334.56, n_retard: 1, total_retard: 1234.56 } : null, error: null };
    if (fonction === "accueil_depenses") return { data: a.debut === "2026-03-01" ? 300.4 : 200.3, error: null };
    if (fonction === "accueil_clients") return { data: a.de === MARS.de ? { total: 3, nouveaux: 1 } : null, error: null };
    if (fonction !== "accueil_ca") return { data: null, error: null };
    if (a.de === MARS.de) return { data: { ventes: 1200, factures: 800.4, nb_ventes: 12, nb_factures: 2 }, error: null };
    return { data: { ventes: 1000, factures: 0, nb_ventes: 10, nb_factures: 0 }, error: null };
  });
});
afterEach(() => {
  vi.useRealTimers();
  retirerPont();
  viderCache();
});

describe("comparaison d'un chiffre à la période d'avant", () => {
  test.each<[string, number, number, boolean, { texte: string; ton?: string }]>([
    ["une hausse des recettes, en vert", 2000, 1000, false, { texte: "+100 % vs février 2026", ton: "vert" }],
    ["une hausse des dépenses, en rouge", 300, 200, true, { texte: "+50 % vs février 2026", ton: "rouge" }],
    ["une baisse des dépenses, en vert", 100, 200, true, { texte: "−50 % vs février 2026", ton: "vert" }],
    ["rien sur les deux périodes", 0, 0, false, { texte: "Rien non plus sur février 2026" }],
    ["rien avant, quelque chose maintenant", 500, 0, false, { texte: "Rien à comparer sur février 2026" }],
  ])("%s", (_, valeur, precedent, inverse, attendu) => {
    expect(comparaisonChiffre(valeur, precedent, FEVRIER_JOURS, inverse)).toEqual(attendu);
  });
});

describe("bloc « Un chiffre »", () => {
  test("le chiffre d'affaires en euros ronds, sans le mois dans son titre, comparé à février", async () => {
    afficher([chiffre("ca")]);
    const b = bloc("ca");
    await b.findByText(/^2\s000\s€$/);
    expect(b.getByText("Reçu sur le compte")).toBeTruthy();
    await waitFor(() => expect(b.getByText("+100 % vs février 2026").className).toBe("ton-vert"));
  });

  test("à encaisser : le total et le retard en euros ronds", async () => {
    afficher([chiffre("attente")]);
    await bloc("attente").findByText(/^1\s335\s€$/);
    expect(bloc("attente").getByText(/^2 factures, dont 1\s235\s€ en retard$/).className).toBe("ton-rouge");
  });

  test("les dépenses : une hausse sur février est rouge", async () => {
    afficher([chiffre("depenses")]);
    await bloc("depenses").findByText(/^300\s€$/);
    expect(bloc("depenses").getByText("+50 % vs février 2026").className).toBe("ton-rouge");
  });

  test("les clients et les nouveaux du mois", async () => {
    afficher([chiffre("clients")]);
    await bloc("clients").findByText("3");
    expect(bloc("clients").getByText("1 nouveau ce mois-ci").className).toBe("ton-vert");
  });

  test("un chiffre inconnu montre mes tâches", async () => {
    afficher([{ id: "x", type: "chiffre", taille: 2, reglages: { quoi: "meteo" } }]);
    await bloc("x").findByText("Mes tâches à faire");
  });
});

describe("bloc « Dernières ventes »", () => {
  test.each<[string, Parameters<typeof etatVentes>[0], string]>([
    ["en lecture", { charge: false, nbPeriode: 0, derniere: true, sansCle: false }, "chargement"],
    ["la dernière vente pas encore lue", { charge: true, nbPeriode: 0, derniere: null, sansCle: false }, "chargement"],
    ["jamais de vente, boutique sans clé", { charge: true, nbPeriode: 0, derniere: false, sansCle: true }, "sansCle"],
    ["jamais de vente", { charge: true, nbPeriode: 0, derniere: false, sansCle: false }, "jamais"],
    ["des ventes avant, aucune sur la période", { charge: true, nbPeriode: 0, derniere: true, sansCle: true }, "rienSurLaPeriode"],
    ["des ventes sur la période", { charge: true, nbPeriode: 2, derniere: true, sansCle: false }, "liste"],
  ])("%s", (_, lectures, attendu) => {
    expect(etatVentes(lectures)).toBe(attendu);
  });

  test.each([
    [
      "les produits d'abord",
      {
        source: "shopify",
        details: {
          produits: [
            { qte: 2, titre: "Croquettes" },
            { qte: 1, titre: "Laisse" },
          ],
        },
      },
      "2× Croquettes, Laisse",
    ],
    ["sinon la source de la caisse", { source: "caisse", details: null }, "Caisse"],
    ["l'App Store", { source: "brenmoorplus_apple", details: {} }, "Brenmoor+ · App Store"],
    ["l'affiliation", { source: "impact", details: null }, "Affiliation"],
    ["une source inconnue telle quelle", { source: "etsy", details: null }, "etsy"],
  ])("%s", (_, vente, attendu) => {
    expect(contenuVente(vente)).toBe(attendu);
  });

  test("sans aucune vente jamais, le bloc le dit", async () => {
    afficher([{ id: "ventes", type: "ventes", taille: 3 }]);
    await bloc("ventes").findByText("Pas encore de vente en ligne");
  });
});

describe("bloc « À faire »", () => {
  test("documents à renouveler, membre de l'événement, « Voir » des posts, case des tâches", async () => {
    f().tables.documents = [
      { id: "d1", nom: "Assurance", expire_le: "2026-04-10" },
      { id: "d2", nom: "Kbis", expire_le: "2026-03-01" },
      { id: "d3", nom: "Bail", expire_le: "2027-01-01" },
    ];
    f().tables.evenements = [
      { id: "ev", titre: "Toilettage Rocky", type: "autre", debut: "2026-03-29T08:00:00Z", journee: false, lieu: "Salon", assigne: MOI },
    ];
    f().tables.posts = [{ id: "p1", titre: "Promo", statut: "a_valider", reseaux: ["instagram"] }];
    f().tables.taches = [{ id: "t1", titre: "Appeler le véto", statut: "a_faire", priorite: null, echeance: null, assigne: MOI }];
    afficher([{ id: "afaire", type: "afaire", taille: 3 }]);
    const b = bloc("afaire");
    await b.findByText("2 documents à renouveler");
    expect(b.getByText("Kbis, Assurance")).toBeTruthy();
    expect(b.getByText("Salon · Camille Rivière")).toBeTruthy();
    expect(within(b.getByText("Post à valider · Promo").closest("button")!).getByText("Voir")).toBeTruthy();
    const rangTache = b.getByText("Appeler le véto").closest("li")!;
    expect(within(rangTache).queryByText("Tâche", { selector: ".badge" })).toBeNull();
    fireEvent.click(within(rangTache).getByRole("button", { name: "Marquer comme fait" }));
    await waitFor(() =>
      expect(f().ecritures.find((e) => e.table === "taches")).toMatchObject({ operation: "update", valeurs: { statut: "fait" } }),
    );
  });
});

describe("bloc « Factures à relancer »", () => {
  test("« Relancer » ouvre la facture pour la relancer ; le rang l'ouvre seulement", async () => {
    f().tables.factures = [
      {
        id: "f1",
        type: "facture",
        statut: "envoyee",
        numero: "F-1",
        client_nom: "Rocky",
        total_ttc: 80,
        date_emission: "2026-02-01",
        echeance: "2026-03-01",
      },
    ];
    const creer = vi.fn();
    afficher([{ id: "relancer", type: "relancer", taille: 3 }], { creer });
    fireEvent.click(await bloc("relancer").findByRole("button", { name: "Relancer" }));
    fireEvent.click(bloc("relancer").getByText("Facture F-1 · Rocky"));
    expect(creer.mock.calls).toEqual([
      ["ouvrir-facture", { id: "f1", relancer: true }],
      ["ouvrir-facture", { id: "f1" }],
    ]);
  });
});

describe("bloc « Chat »", () => {
  test("chaque message porte l'avatar de son auteur", async () => {
    f().tables.chat_messages = [{ id: "m1", texte: "Coucou", auteur: MOI, salon_id: "s1", created_at: "2026-03-29T09:00:00Z" }];
    f().tables.chat_salons = [{ id: "s1", nom: "general" }];
    afficher([{ id: "chat", type: "chat", taille: 3 }]);
    const rang = (await bloc("chat").findByText("Camille Rivière · #general")).closest("button")!;
    expect(rang.querySelector(".avatar")!.textContent).toBe("CR");
  });
});

describe("bloc « Posts à venir »", () => {
  test("un post programmé dit son jour en toutes lettres, son heure et ses réseaux", async () => {
    f().tables.posts = [
      {
        id: "p1",
        titre: "Promo de printemps",
        statut: "programme",
        programme_le: "2026-03-31T16:00:00Z",
        reseaux: ["instagram", "tiktok"],
      },
    ];
    afficher([{ id: "posts", type: "posts", taille: 3 }]);
    await bloc("posts").findByText("mardi 31 mars · 18:00 · instagram, tiktok");
  });
});

describe("déplacer un bloc", () => {
  test("saisir la poignée ne fait pas défiler la page tant que le pointeur n'a pas bougé", () => {
    const defilements: number[] = [];
    for (const zone of [document.documentElement, document.body]) {
      Object.defineProperty(zone, "scrollTop", { configurable: true, get: () => 500, set: (v: number) => defilements.push(v) });
    }
    document.elementFromPoint = () => null;
    afficher([
      { id: "n", type: "note", taille: 2 },
      { id: "m", type: "note", taille: 2 },
    ]);
    fireEvent.click(screen.getByText("Personnaliser"));
    vi.useFakeTimers();
    try {
      fireEvent.pointerDown(screen.getAllByRole("button", { name: "Déplacer « Note libre »" })[0], {
        button: 0,
        clientX: 100,
        clientY: 400,
      });
      act(() => vi.advanceTimersByTime(200));
      expect(defilements).toEqual([]);
      fireEvent.pointerMove(window, { clientX: 100, clientY: 10 });
      act(() => vi.advanceTimersByTime(40));
      expect(defilements.length).toBeGreaterThan(0);
      expect(defilements.every((v) => v < 500)).toBe(true);
      fireEvent.keyDown(window, { key: "Escape" });
    } finally {
      for (const zone of [document.documentElement, document.body]) delete (zone as { scrollTop?: number }).scrollTop;
    }
  });
});
