import "../../tests/fuseauParis";
import { describe, expect, it, vi } from "vitest";
import type { Tache, TableauTaches } from "../../donnees/lignes";
import {
  assignesDe,
  COLONNES_DEFAUT,
  colonneDeTache,
  couleurColonne,
  couleurEtiquette,
  deplacerColonne,
  estDeMaJournee,
  estFaiteAncienne,
  filtrerTaches,
  indexerTaches,
  lireDuree,
  modeMulti,
  placement,
  pourcentageAvancement,
  prochaineOccurrence,
  statutDeColonne,
  texteDuree,
  texteRepetition,
  trierListe,
} from "./regles";

const tache = (id: string, ordre: number, reste: Partial<Tache> = {}): Tache => ({ id, titre: id, statut: "a_faire", ordre, ...reste });
const COLONNES = [
  { id: "idees", nom: "Idées", fait: false },
  { id: "relire", nom: "À relire", fait: false },
  { id: "pret", nom: "Prêt", fait: true },
  { id: "annule", nom: "Annulé", fait: false },
];

describe("the order of a moved task", () => {
  const autre = tache("loin", 40);
  it.each([
    ["between 1 and 2", [tache("a", 1), tache("b", 2)], 1, 1.5, []],
    ["to the top of a column starting at 3", [tache("a", 3), tache("b", 5)], 0, 2, []],
    ["at the end, after 5", [tache("a", 3), tache("b", 5)], undefined, 6, []],
    ["a position past the end is the end", [tache("a", 3)], 9, 4, []],
    ["into an empty column: the firm's highest + 1", [], 0, 41, []],
    [
      "between two tasks of equal order: the later ones move down one",
      [tache("a", 1), tache("b", 1), tache("c", 2)],
      1,
      1.5,
      [
        { id: "b", ordre: 2 },
        { id: "c", ordre: 3 },
      ],
    ],
    ["after two tasks of equal order", [tache("a", 1), tache("b", 1)], 2, 2, []],
  ])("%s", (_, voisines, index, ordre, decalees) => {
    expect(placement(voisines, index, [...voisines, autre])).toEqual({ ordre, decalees });
  });

  it("into an empty column of a firm without tasks gives 1", () => {
    expect(placement([], undefined, []).ordre).toBe(1);
  });
});

describe("the next date of a repeating task", () => {
  it.each([
    ["weekly due Monday 2, today Wednesday 11", "2026-11-02", { freq: "semaine" as const }, "2026-11-11", "2026-11-16"],
    ["monthly due 31 January, today in February", "2027-01-31", { freq: "mois" as const }, "2027-02-10", "2027-03-03"],
    ["monthly due 31 January in a leap year", "2028-01-31", { freq: "mois" as const }, "2028-02-10", "2028-03-02"],
    ["every 2 days, not yet due", "2026-12-20", { freq: "jour" as const, intervalle: 2 }, "2026-12-16", "2026-12-22"],
    ["no due date starts from today", null, { freq: "jour" as const }, "2026-12-16", "2026-12-17"],
    ["after the last day there is none", "2027-01-31", { freq: "mois" as const, jusqua: "2027-02-28" }, "2027-02-10", null],
    ["on the last day it is kept", "2026-11-02", { freq: "semaine" as const, jusqua: "2026-11-16" }, "2026-11-11", "2026-11-16"],
  ])("%s", (_, echeance, repetition, aujourdhui, attendu) => {
    expect(prochaineOccurrence({ echeance, repetition }, new Date(`${aujourdhui}T15:00:00`))).toBe(attendu);
  });

  it("a task without repetition has none", () => {
    expect(prochaineOccurrence({ echeance: "2026-12-01", repetition: null })).toBeNull();
  });
});

describe("durations typed by hand", () => {
  it.each([
    ["1h30", 90],
    ["1,5 h", 90],
    ["1,5h", 90],
    ["90", 90],
    ["90 min", 90],
    ["45mn", 45],
    ["20 m", 20],
    ["1h75", 135],
    ["2 h", 120],
    ["  ", null],
    ["", null],
    ["beaucoup", null],
    ["1h30h", null],
  ])("%j reads as %j", (texte, minutes) => {
    expect(lireDuree(texte)).toBe(minutes);
  });

  it.each([
    [null, ""],
    [0, "0 min"],
    [45, "45 min"],
    [60, "1 h"],
    [65, "1 h 05"],
    [135, "2 h 15"],
  ])("%j minutes show as %j", (m, texte) => {
    expect(texteDuree(m)).toBe(texte);
  });
});

describe("done tasks after 14 days", () => {
  const maintenant = new Date("2026-12-16T12:00:00").getTime();
  it.each([
    ["done 15 days ago", { statut: "fait" as const, fait_le: "2026-12-01T11:00:00" }, true],
    ["done 13 days ago", { statut: "fait" as const, fait_le: "2026-12-03T12:00:00" }, false],
    ["done exactly 14 days ago", { statut: "fait" as const, fait_le: "2026-12-02T12:00:00" }, false],
    ["not done, old", { statut: "a_faire" as const, fait_le: null, created_at: "2026-01-01T00:00:00Z" }, false],
  ])("%s: hidden %j", (_, reste, cachee) => {
    expect(estFaiteAncienne(tache("t", 1, reste), maintenant)).toBe(cachee);
  });

  it("stays under the filter Faites", () => {
    const vieille = tache("t", 1, { statut: "fait", fait_le: "2026-11-01T10:00:00Z" });
    const filtres = { filtre: "faites", personne: "", etiquette: "", recherche: "" };
    expect(filtrerTaches([vieille], filtres, "moi", false, () => "t")).toEqual([vieille]);
  });
});

describe("columns and statuses", () => {
  it.each([
    ["idees", "a_faire"],
    ["relire", "en_cours"],
    ["pret", "fait"],
    ["annule", "en_cours"],
    ["inconnue", "a_faire"],
  ])("column %s gives %s", (id, statut) => expect(statutDeColonne(COLONNES, id)).toBe(statut));

  it.each([
    ["its own column when it exists", { colonne: "annule", statut: "en_cours" as const }, false, "annule"],
    ["a done task without column goes to the first done column", { statut: "fait" as const }, false, "pret"],
    ["an ongoing task goes after the first column", { statut: "en_cours" as const, colonne: "perdue" }, false, "relire"],
    ["on Général the status is the column", { statut: "en_cours" as const, colonne: "relire" }, true, "en_cours"],
  ])("%s", (_, reste, general, attendu) => {
    expect(colonneDeTache(tache("t", 1, reste), general ? COLONNES_DEFAUT : COLONNES, general)).toBe(attendu);
  });

  it.each([
    ["dragged right, it lands after the column it is dropped on", "idees", 2, ["relire", "pret", "idees", "annule"]],
    ["dragged left, before it", "annule", 1, ["idees", "annule", "relire", "pret"]],
    ["to the first place", "pret", 0, ["pret", "idees", "relire", "annule"]],
    ["past the end, to the last place", "idees", 9, ["relire", "pret", "annule", "idees"]],
    ["onto itself, nowhere", "relire", 1, ["idees", "relire", "pret", "annule"]],
    ["an unknown column, nowhere", "perdue", 0, ["idees", "relire", "pret", "annule"]],
  ])("a column %s", (_, id, index, attendu) => {
    expect(deplacerColonne(COLONNES, id, index).map((c) => c.id)).toEqual(attendu);
  });

  it("a column that does not move leaves the very same list, so nothing is saved", () => {
    expect(deplacerColonne(COLONNES, "relire", 1)).toBe(COLONNES);
  });

  it.each([
    ["idees", "gris"],
    ["relire", "orange"],
    ["pret", "vert"],
    ["annule", "rouge"],
  ])("column %s is %s", (id, ton) => {
    expect(
      couleurColonne(
        COLONNES,
        COLONNES.find((c) => c.id === id),
      ),
    ).toBe(ton);
  });

  it("labels get a steady tone whatever their case", () => {
    expect(couleurEtiquette("Urgent")).toBe(couleurEtiquette("urgent"));
    expect(["accent", "violet", "vert", "orange", null]).toContain(couleurEtiquette("compta"));
  });
});

describe("derived values", () => {
  it.each([
    [{ freq: "semaine" as const }, "Chaque semaine"],
    [{ freq: "semaine" as const, intervalle: 3 }, "Toutes les 3 semaines"],
    [{ freq: "jour" as const, intervalle: 2 }, "Tous les 2 jours"],
    [{ freq: "mois" as const, intervalle: 6, jusqua: "2027-06-30" }, "Tous les 6 mois jusqu'au 30 juin"],
  ])("repetition %j reads %j", (r, texte) => expect(texteRepetition(r)).toBe(texte));

  it("progress counts the checked points, 100 once done", () => {
    const points = [
      { texte: "a", fait: true },
      { texte: "b", fait: false },
      { texte: "c", fait: false },
    ];
    expect(pourcentageAvancement(tache("t", 1, { checklist: points }))).toBe(33);
    expect(pourcentageAvancement(tache("t", 1, { checklist: points, statut: "fait" }))).toBe(100);
    expect(pourcentageAvancement(tache("t", 1))).toBe(0);
  });

  it("my day holds my undone tasks due by today and what I finished today", () => {
    const maintenant = new Date("2026-12-16T15:00:00");
    const cas: [Partial<Tache>, boolean][] = [
      [{ assigne: "moi", echeance: "2026-12-15" }, true],
      [{ assigne: "moi", echeance: "2026-12-17" }, false],
      [{ assigne: "autre", echeance: "2026-12-15" }, false],
      [{ assigne: "moi", statut: "fait", fait_le: "2026-12-16T09:00:00" }, true],
      [{ assigne: "moi", statut: "fait", fait_le: "2026-12-15T09:00:00" }, false],
    ];
    for (const [reste, attendu] of cas)
      expect(estDeMaJournee(tache("t", 1, reste), "moi", false, maintenant), JSON.stringify(reste)).toBe(attendu);
  });

  it.each([
    ["the list when it holds people", { assigne: "a", assignes: ["a", "b"] }, true, ["a", "b"]],
    ["the one assignee when the list is empty", { assigne: "a", assignes: [] }, true, ["a"]],
    ["nobody when neither is set", { assigne: null, assignes: [] }, true, []],
    ["only the one assignee outside multi-assignee mode", { assigne: "a", assignes: ["a", "b"] }, false, ["a"]],
  ] as const)("assignees: %s", (_, reste, multi, attendus) => {
    expect(assignesDe(tache("t", 1, { ...reste, assignes: [...reste.assignes] }), multi)).toEqual(attendus);
  });

  it.each([
    ["rows carrying the list, even empty", [{ assignes: [] }, { assigne: "a" }], true],
    ["rows without the column", [{ assigne: "a" }, {}], false],
    ["no rows", [], false],
  ] as [string, Partial<Tache>[], boolean][])("multi-assignee mode with %s", (_, lignes, attendu) => {
    expect(modeMulti(lignes.map((l, i) => tache(`t${i}`, i, l)))).toBe(attendu);
  });

  it("filters by person and 'mine' read every assignee of the list", () => {
    const t = tache("t", 1, { assigne: "a", assignes: ["a", "b"] });
    const f = { filtre: "toutes", personne: "b", etiquette: "", recherche: "" };
    const passe = (filtres: typeof f, multi: boolean) => filtrerTaches([t], filtres, "b", multi, () => "").length === 1;
    expect([
      passe(f, true),
      passe(f, false),
      passe({ ...f, personne: "", filtre: "miennes" }, true),
      passe({ ...f, personne: "-" }, true),
    ]).toEqual([true, false, true, false]);
  });

  it("the page's index counts undone tasks per board and for my day, and folds each task's searched text once, at the first search", () => {
    const maintenant = new Date("2026-12-16T12:00:00");
    const nomMembre = vi.fn((id: string) => (id === "moi" ? "Léa" : "Marc"));
    const taches = [
      tache("a", 1, {
        titre: "Réviser le Devis",
        note: "Côté client",
        assigne: "moi",
        echeance: "2026-12-16",
        etiquettes: ["été", "client"],
        tableau_id: "b1",
      }),
      tache("b", 2, { titre: "Appeler", assigne: "moi", echeance: "2026-12-20", tableau_id: "b1" }),
      tache("c", 3, { titre: "Fini", statut: "fait", assigne: "moi", tableau_id: "b1", etiquettes: ["client"] }),
      tache("d", 4, { titre: "Sans tableau", echeance: "2026-12-01", assigne: "moi", tableau_id: "supprime" }),
      tache("e", 5, { titre: "Autre", assigne: "lui", echeance: "2026-12-01" }),
    ];
    const index = indexerTaches(
      taches,
      [{ id: "b1", nom: "Atelier" } as TableauTaches],
      false,
      "moi",
      nomMembre,
      (t) => (t.tableau_id === "b1" ? "Atelier" : "Général"),
      maintenant,
    );
    expect(nomMembre).not.toHaveBeenCalled();
    expect(index.texte(taches[0])).toBe("reviser le devis cote client lea ete client atelier");
    expect([index.etiquettes, index.ouvertesGeneral, [...index.ouvertesParTableau], index.maJournee]).toEqual([
      ["client", "été"],
      2,
      [["b1", 2]],
      2,
    ]);
    const cherche = (recherche: string) =>
      filtrerTaches(taches, { filtre: "toutes", personne: "", etiquette: "", recherche }, "moi", false, index.texte, maintenant).map(
        (t) => t.id,
      );
    expect([cherche("  CÔTÉ "), cherche("marc"), cherche("atelier")]).toEqual([["a"], ["e"], ["a", "b", "c"]]);
    expect(nomMembre).toHaveBeenCalledTimes(5);
  });

  it("sorts put undone tasks first, ties by order", () => {
    const liste = [tache("c", 3, { statut: "fait", echeance: "2026-01-01" }), tache("b", 2), tache("a", 1, { echeance: "2026-12-20" })];
    expect(trierListe(liste, "echeance", true, () => 0).map((t) => t.id)).toEqual(["a", "b", "c"]);
    expect(trierListe(liste, "echeance", false, () => 0).map((t) => t.id)).toEqual(["b", "a", "c"]);
    expect(trierListe(liste, "statut", true, () => 0).map((t) => t.id)).toEqual(["a", "b", "c"]);
  });
});
