// @vitest-environment jsdom
// Time the whole tasks page takes for a firm of 20 000 tasks on four boards, in jsdom (median, min
// and max of the runs): its first draw, one key typed in the search, a second one, one filter chosen,
// a task's drawer opened, a key typed with it open, and the drawer closed.
import "../tests/fuseauParis";
import { createElement } from "react";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { test, vi } from "vitest";
import type { Tache, TableauTaches } from "../donnees/lignes";
import { CONTEXTE_VIDE, ContexteApp, jourIso, type Membre } from "../kit";
import { installerObservateurFactice } from "../tests/observateurFactice";

const TOURS = Number(process.env.VESTRIO_TOURS ?? 3);
const NOMBRE = Number(process.env.VESTRIO_NOMBRE ?? 20_000);
const STATUTS: Tache["statut"][] = ["a_faire", "en_cours", "fait"];
const membres: Membre[] = Array.from({ length: 6 }, (_, i) => ({
  user_id: `u${i}`,
  role: "membre",
  droits: null,
  profils: { nom: `Membre ${i}`, email: "", couleur: "" },
}));
const tableaux = Array.from(
  { length: 4 },
  (_, i) => ({ id: `b${i}`, nom: `Tableau ${i}`, colonnes: [], ordre: i }) as unknown as TableauTaches,
);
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
      assigne: `u${i % 6}`,
      tableau_id: i % 5 ? `b${i % 4}` : null,
      colonne: null,
      ordre: i,
      etiquettes: i % 3 ? [] : ["client"],
      checklist: [],
      repetition: null,
      bloquee_par: null,
      fait_le: i % 3 === 2 ? new Date().toISOString() : null,
      created_at: "2026-12-01T10:00:00Z",
    }) as Tache,
);
const LIGNES: Record<string, unknown[]> = { taches, tableaux, tache_commentaires: [] };

vi.mock("../donnees", async (original) => ({
  ...(await original<typeof import("../donnees")>()),
  useLignes: (table: string) => ({ lignes: LIGNES[table] ?? [], charge: true, recharger: () => {}, setLignes: () => {} }),
}));
const { default: PageTaches } = await import("../views/Taches");
const contexte = {
  ...CONTEXTE_VIDE,
  membres,
  entreprise: { id: "e", nom: "Pelvarin", slug: "pelvarin" },
  profil: { id: "u1", nom: "Membre 1", email: "", couleur: "" },
};

const mediane = (temps: number[]) => {
  const tries = [...temps].sort((a, b) => a - b);
  return `${tries[Math.floor(tries.length / 2)].toFixed(0)} ms (${tries[0].toFixed(0)} – ${tries[tries.length - 1].toFixed(0)})`;
};
const chrono = (action: () => void) => {
  const debut = performance.now();
  act(action);
  return performance.now() - debut;
};

test(`page des tâches : ${NOMBRE} tâches (${jourIso()})`, () => {
  const retirer = installerObservateurFactice();
  const mesures: Record<string, number[]> = {
    "premier dessin": [],
    "une touche dans la recherche": [],
    "une seconde touche": [],
    "un filtre": [],
    "une tâche ouverte": [],
    "une touche, la tâche ouverte": [],
    "la tâche refermée": [],
  };
  try {
    for (let i = 0; i <= TOURS; i++) {
      const temps = [
        chrono(() => {
          render(createElement(ContexteApp.Provider, { value: contexte }, createElement(PageTaches)));
        }),
      ];
      const recherche = screen.getByLabelText("Rechercher une tâche");
      temps.push(chrono(() => fireEvent.change(recherche, { target: { value: "1" } })));
      temps.push(chrono(() => fireEvent.change(recherche, { target: { value: "12" } })));
      temps.push(chrono(() => fireEvent.click(screen.getByRole("button", { name: /^Ma journée/ }))));
      temps.push(chrono(() => fireEvent.click(screen.getAllByRole("button", { name: /^Tâche \d+/ })[0])));
      temps.push(chrono(() => fireEvent.change(recherche, { target: { value: "1" } })));
      temps.push(chrono(() => fireEvent.click(screen.getByRole("button", { name: "Fermer" }))));
      cleanup();
      if (i > 0) Object.values(mesures).forEach((m, k) => m.push(temps[k]));
    }
  } finally {
    retirer();
  }
  for (const [nom, temps] of Object.entries(mesures)) console.log(`${nom.padEnd(30)} ${mediane(temps)}`);
});
