// @vitest-environment jsdom
// Time to draw the tasks page's three views for a firm of 20 000 tasks and 5 000 comments, in jsdom
// (median, min and max of the runs): the list, the board of the Général scope and the month, then one
// scroll step that brings the end of what is drawn into view.
import "../tests/fuseauParis";
import { createElement } from "react";
import { act, cleanup, render } from "@testing-library/react";
import { test } from "vitest";
import type { CommentaireTache, Tache } from "../donnees/lignes";
import { CONTEXTE_VIDE, ContexteApp, jourIso } from "../kit";
import { CalendrierTaches } from "../views/taches/CalendrierTaches";
import type { Atelier } from "../views/taches/ecritures";
import { Kanban } from "../views/taches/Kanban";
import { ListeTaches, type ProprietesVue } from "../views/taches/ListeTaches";
import { COLONNES_DEFAUT } from "../views/taches/regles";
import { installerObservateurFactice, montrerObserves } from "../tests/observateurFactice";

const TOURS = Number(process.env.VESTRIO_TOURS ?? 3);
const NOMBRE = Number(process.env.VESTRIO_NOMBRE ?? 20_000);
const STATUTS: Tache["statut"][] = ["a_faire", "en_cours", "fait"];
const aujourdhui = jourIso();

const taches: Tache[] = Array.from(
  { length: NOMBRE },
  (_, i) =>
    ({
      id: `t${i}`,
      entreprise_id: "e",
      titre: `Tâche ${i}`,
      note: i % 4 ? "" : `Détail de la tâche ${i}`,
      statut: STATUTS[i % 3],
      priorite: i % 5 === 0 ? "haute" : "normale",
      echeance: `2026-12-${String((i % 28) + 1).padStart(2, "0")}`,
      assigne: null,
      tableau_id: null,
      colonne: null,
      ordre: i,
      etiquettes: i % 3 ? [] : ["client"],
      checklist: [],
      repetition: null,
      bloquee_par: i % 50 === 1 ? `t${i - 1}` : null,
      fait_le: i % 3 === 2 ? new Date().toISOString() : null,
      created_at: "2026-12-01T10:00:00Z",
    }) as Tache,
);
const commentaires: CommentaireTache[] = Array.from(
  { length: NOMBRE / 4 },
  (_, i) =>
    ({
      id: `c${i}`,
      entreprise_id: "e",
      tache_id: `t${(i * 7) % NOMBRE}`,
      auteur: "u",
      texte: "vu",
      created_at: "2026-12-01T10:00:00Z",
    }) as CommentaireTache,
);
const atelier: Atelier = {
  entrepriseId: "e",
  taches,
  tableaux: [],
  setTaches: () => {},
  setTableaux: () => {},
  recharger: () => {},
  rechargerTableaux: () => {},
};
const vue: ProprietesVue = {
  atelier,
  visibles: taches,
  multi: false,
  moi: "u",
  labelDe: () => "Général",
  tousLesTableaux: false,
  ouvrir: () => {},
  commentaires,
};
const FILTRES = { filtre: "toutes", personne: "", etiquette: "", recherche: "" };

const VUES = {
  liste: () =>
    createElement(ListeTaches, {
      ...vue,
      tri: "manuel",
      croissant: true,
      choisirTri: () => {},
      filtres: FILTRES,
      charge: true,
      aucuneTache: false,
    }),
  tableau: () => createElement(Kanban, { ...vue, colonnes: COLONNES_DEFAUT }),
  calendrier: () => createElement(CalendrierTaches, { ...vue, taches, nouvelle: () => {}, sansDate: () => {} }),
};

const mediane = (temps: number[]) => {
  const tries = [...temps].sort((a, b) => a - b);
  return `${tries[Math.floor(tries.length / 2)].toFixed(0)} ms (${tries[0].toFixed(0)} – ${tries[tries.length - 1].toFixed(0)})`;
};

function mesurer(element: () => ReturnType<typeof createElement>): string {
  const dessins: number[] = [];
  const defilements: number[] = [];
  let elements = 0;
  for (let i = 0; i <= TOURS; i++) {
    const debut = performance.now();
    const { container } = render(createElement(ContexteApp.Provider, { value: CONTEXTE_VIDE }, element()));
    const milieu = performance.now();
    act(() => montrerObserves());
    const fin = performance.now();
    elements = container.querySelectorAll("*").length;
    cleanup();
    if (i > 0) {
      dessins.push(milieu - debut);
      defilements.push(fin - milieu);
    }
  }
  return `premier dessin ${mediane(dessins)}, un défilement ${mediane(defilements)}, ${elements} éléments après`;
}

test(`tâches : les trois vues de ${NOMBRE} tâches (${aujourdhui})`, () => {
  const retirer = installerObservateurFactice();
  try {
    for (const [nom, element] of Object.entries(VUES)) console.log(`${nom.padEnd(10)} ${mesurer(element)}`);
  } finally {
    retirer();
  }
});
