import "../../tests/fuseauParis";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { ContexteApp, CONTEXTE_VIDE, type Contexte } from "../../kit/contexte";
import { viderCache } from "../../donnees/cache";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import TableauDeBord from "./TableauDeBord";
import { cleLocale } from "./disposition";
import { phraseJournal } from "./phrasesJournal";

const MAINTENANT = new Date("2026-03-12T15:00:00Z");
const MEMBRES = [
  { user_id: "u1", role: "admin", droits: null, profils: { nom: "Camille Rivière", email: "c@x.test", couleur: "#d33" } },
] as Contexte["membres"];

describe("phrases du journal", () => {
  test.each([
    [
      "a encaissé",
      "F-2026-004 · Atelier Morel",
      { phrase: "a encaissé la facture", lien: { page: "compta", param: "factures" }, numero: "F-2026-004" },
    ],
    ["a créé la facture", "F-2026-005", { phrase: "a créé la facture", lien: { page: "compta", param: "factures" }, numero: "F-2026-005" }],
    [
      "a créé le devis",
      "D-2026-002 · Café Lune",
      { phrase: "a créé le devis", lien: { page: "compta", param: "devis" }, numero: "D-2026-002" },
    ],
    ["a terminé", "Inventaire", { phrase: "a terminé la tâche", lien: { page: "taches" } }],
    ["a déplacé la tâche", "Inventaire", { phrase: "a déplacé la tâche", lien: { page: "taches" } }],
    ["a créé le tableau", "Atelier", { phrase: "a créé le tableau", lien: { page: "taches" } }],
    ["a pris un rendez-vous", "Mme Lenoir", { phrase: "a pris un rendez-vous", lien: { page: "rdv" } }],
    ["a ajouté au planning", "Salon", { phrase: "a ajouté au planning", lien: { page: "planning" } }],
    [
      "a programmé pour le 14 mars à 10:00",
      "Nouvelle huile",
      { phrase: "a programmé le post", apres: "pour le 14 mars à 10:00", lien: { page: "posts", param: "liste" } },
    ],
    ["a publié", "Nouvelle huile", { phrase: "a publié le post", lien: { page: "posts", param: "liste" } }],
    ["demande une validation pour", "Promo", { phrase: "demande une validation pour le post", lien: { page: "posts", param: "liste" } }],
    ["a noté une idée", "Vidéo atelier", { phrase: "a noté une idée", lien: { page: "posts", param: "liste" } }],
    ["a créé la page", "Soldes", { phrase: "a créé la page", lien: { page: "pages" } }],
    ["a supprimé la page", "Soldes", { phrase: "a supprimé la page" }],
    ["a rejoint l'équipe", null, { phrase: "a rejoint l'équipe", lien: { page: "equipe" } }],
    ["a changé le logo", null, { phrase: "a changé le logo" }],
  ])("%s", (action, cible, attendu) => {
    expect(phraseJournal(action, cible)).toEqual(attendu);
  });
});

describe("bloc Activité de l'équipe", () => {
  const aller = vi.fn();
  const creer = vi.fn();
  const entree = (id: string, quand: string, action: string, cible: string | null, user_id: string | null = "u1") => ({
    id,
    created_at: quand,
    action,
    cible,
    user_id,
  });

  function afficher(voit: (page: string) => boolean = () => true) {
    localStorage.setItem(cleLocale("e1"), JSON.stringify([{ id: "activite", type: "activite", taille: 3 }]));
    const contexte: Contexte = {
      ...CONTEXTE_VIDE,
      entreprise: { id: "e1", nom: "Pelvarin", slug: "pelvarin" } as Contexte["entreprise"],
      membres: MEMBRES,
      voit,
      aller,
      creer,
    };
    return render(
      <ContexteApp.Provider value={contexte}>
        <TableauDeBord />
      </ContexteApp.Provider>,
    );
  }

  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(MAINTENANT);
    localStorage.clear();
    aller.mockReset();
    creer.mockReset();
    faux.courant!.etat.tables = {
      journal: [
        entree("j1", "2026-03-12T14:20:00Z", "a encaissé", "F-2026-004 · Atelier Morel"),
        entree("j2", "2026-03-12T13:00:00Z", "a publié", "Nouvelle huile"),
        entree("j3", "2026-03-12T09:00:00Z", "a créé le devis", "D-2026-002 · Café Lune", null),
        entree("j4", "2026-03-11T17:45:00Z", "a terminé", "Inventaire", "u9"),
        entree("j5", "2026-03-11T08:00:00Z", "a changé le logo", null),
        entree("j6", "2026-03-09T10:00:00Z", "a programmé pour le 14 mars à 10:00", "Promo"),
      ],
      factures: [
        { id: "f4", numero: "F-2026-004", type: "facture" },
        { id: "d2", numero: "D-2026-002", type: "devis" },
      ],
    };
  });
  afterEach(() => {
    vi.useRealTimers();
    viderCache();
  });

  const phrases = () => [...document.querySelectorAll('[data-bloc="activite"] li')].map((li) => li.textContent);
  const titres = () => [...document.querySelectorAll('[data-bloc="activite"] h4')].map((h) => h.textContent);

  test("sous des titres de jour, l'auteur en premier mot, Vestrio sans auteur, un ancien membre, la cible et ce qui suit", async () => {
    afficher();
    await screen.findByText("F-2026-004 · Atelier Morel");
    expect(titres()).toEqual(["Aujourd'hui", "Hier", "lundi 9 mars"]);
    expect(phrases()).toEqual([
      "CRCamille a encaissé la facture F-2026-004 · Atelier Morel15:20",
      "CRCamille a publié le post Nouvelle huile14:00",
      "VVestrio a créé le devis D-2026-002 · Café Lune10:00",
      "UAUn ancien membre a terminé la tâche Inventaire18:45",
      "CRCamille a changé le logo09:00",
      "CRCamille a programmé le post Promo pour le 14 mars à 10:0011:00",
    ]);
  });

  test(
    "une entrée ouvre la facture ou le devis qu'elle cite une fois trouvés, sinon va à sa page " + "; sans lien, rien ne répond",
    async () => {
      afficher();
      const ligne = async (texte: string) => (await screen.findByText(texte)).closest("li")!;
      await waitFor(async () => {
        fireEvent.click((await ligne("F-2026-004 · Atelier Morel")).querySelector("button")!);
        expect(creer).toHaveBeenLastCalledWith("ouvrir-facture", { id: "f4" });
      });
      fireEvent.click((await ligne("D-2026-002 · Café Lune")).querySelector("button")!);
      expect(creer).toHaveBeenLastCalledWith("ouvrir-devis", { id: "d2" });
      fireEvent.click((await ligne("Inventaire")).querySelector("button")!);
      expect(aller).toHaveBeenLastCalledWith("taches", undefined);
      expect((await ligne("Promo")).querySelector("button")).not.toBeNull();
      expect(
        screen
          .getByText(/a changé le logo/)
          .closest("li")!
          .querySelector("button"),
      ).toBeNull();
    },
  );

  test("les entrées d'une page cachée sortent du fil avant la limite de 7", async () => {
    faux.courant!.etat.tables.journal = [
      ...Array.from({ length: 5 }, (_, i) => entree(`p${i}`, `2026-03-12T14:0${i}:00Z`, "a publié", `Post ${i}`)),
      ...Array.from({ length: 9 }, (_, i) => entree(`t${i}`, `2026-03-12T0${i}:00:00Z`, "a terminé", `Tâche ${i}`)),
      entree("f", "2026-03-12T00:30:00Z", "a encaissé", "F-2026-004"),
    ];
    afficher((page) => page !== "posts" && page !== "compta");
    await screen.findByText("Tâche 8");
    expect(phrases()).toHaveLength(7);
    expect(phrases().every((p) => p!.includes("a terminé la tâche"))).toBe(true);
    expect(screen.queryByText(/Post \d/)).toBeNull();
  });

  test("« Tout voir » ouvre les 300 dernières entrées, lues seulement à l'ouverture", async () => {
    faux.courant!.etat.tables.journal = Array.from({ length: 45 }, (_, i) =>
      entree(`j${i}`, new Date(MAINTENANT.getTime() - (i + 1) * 60_000).toISOString(), "a terminé", `Tâche ${i}`),
    );
    afficher();
    await screen.findByText("Tâche 0");
    expect(phrases()).toHaveLength(7);
    fireEvent.click(within(document.querySelector('[data-bloc="activite"]') as HTMLElement).getByText("Tout voir"));
    const dialogue = within(await screen.findByRole("dialog"));
    await dialogue.findByText("Tâche 44");
    expect(dialogue.getByRole("heading", { level: 2 }).textContent).toBe("Activité de l'équipe");
    expect(screen.getByRole("dialog").querySelectorAll("li")).toHaveLength(45);
  });
});
