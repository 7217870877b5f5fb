// A week of thousands of events: the hour grid keeps at most three items side by side in a day and
// counts the others in a "+ n" mark of their hour, whose menu opens each of them; the team view
// lists a member's first items of a day and the others under "+ n autres". Nothing is left out
// without its mark.
import "../../tests/fuseauParis";
import { fireEvent, render, screen, within } from "@testing-library/react";
import { expect, test, vi } from "vitest";
import { CONTEXTE_VIDE, ContexteApp, decalerJourIso, instantParis, type Membre } from "../../kit";
import { Grille, VOIES_SEMAINE } from "./Grille";
import type { Occurrence } from "./repetitions";
import { ITEMS_PAR_CELLULE, VueEquipe } from "./VueEquipe";

const lundi = "2026-12-14";
const NOMBRE = 3_000;
const membres: Membre[] = Array.from({ length: 4 }, (_, i) => ({
  user_id: `u${i}`,
  role: "membre",
  droits: null,
  profils: { nom: `Membre ${i}`, email: "", couleur: "" },
}));
// Event i on day i % 7, from 8:00 every 15 minutes through the day, each 45 minutes long.
const occurrences: Occurrence[] = Array.from({ length: NOMBRE }, (_, i) => {
  const debut = instantParis(decalerJourIso(lundi, i % 7), 8, (Math.floor(i / 7) * 15) % 720);
  const e = {
    id: `e${i}`,
    titre: `Événement ${i}`,
    type: "rdv",
    debut: debut.toISOString(),
    fin: new Date(debut.getTime() + 45 * 60_000).toISOString(),
    assigne: `u${i % 4}`,
  };
  return { ...e, cle: e.id, serie: e };
});
const colonnes = Array.from({ length: 7 }, (_, i) => ({ jour: decalerJourIso(lundi, i) }));

function dessiner(contenu: React.ReactNode) {
  return render(<ContexteApp.Provider value={{ ...CONTEXTE_VIDE, membres }}>{contenu}</ContexteApp.Provider>);
}
const compte = (marque: Element) => Number(/^\+ (\d+)$/.exec(marque.textContent ?? "")?.[1]);

test("the week's hour grid draws at most three items side by side and counts every other one in a mark of its hour", () => {
  const ouvrir = vi.fn();
  dessiner(
    <Grille
      colonnes={colonnes}
      occurrences={occurrences}
      maxJournee={3}
      ouvrir={ouvrir}
      nouvel={() => {}}
      voirJour={() => {}}
      maintenant={new Date()}
    />,
  );
  const blocs = [...document.querySelectorAll<HTMLElement>("[data-cle]")];
  expect(blocs.length).toBeLessThan(NOMBRE / 4);
  expect(Math.min(...blocs.map((b) => parseFloat(b.style.width)))).toBeCloseTo(100 / VOIES_SEMAINE);
  for (let i = 0; i < 7; i++) {
    const colonne = document.querySelector(`[data-colonne-grille="${i}"]`)!;
    const marques = within(colonne as HTMLElement).getAllByRole("button", { name: /^\+ \d+$/ });
    const dessines = colonne.querySelectorAll("[data-cle]").length;
    expect(dessines + marques.reduce((n, m) => n + compte(m), 0)).toBe(occurrences.filter((_, k) => k % 7 === i).length);
  }
  const marque = within(document.querySelector<HTMLElement>('[data-colonne-grille="0"]')!).getAllByRole("button", { name: /^\+ \d+$/ })[0];
  fireEvent.click(marque);
  const menu = screen.getByRole("menu");
  expect(within(menu).getAllByRole("menuitem")).toHaveLength(compte(marque));
  const premier = within(menu).getAllByRole("menuitem")[0];
  const cle = occurrences.find((o) => premier.textContent?.endsWith(o.titre))!;
  fireEvent.click(premier);
  expect(ouvrir).toHaveBeenCalledWith(cle);
  expect(document.querySelector(`[data-cle="${cle.cle}"]`)).toBeNull();
});

test("the team view lists a member's first items of a day and the others under a menu", () => {
  const ouvrir = vi.fn();
  dessiner(<VueEquipe debut={lundi} occurrences={occurrences} membre="" ouvrir={ouvrir} nouvel={() => {}} />);
  const boutons = screen.getAllByRole("button", { name: /^\+ \d+ autres$/ });
  expect(boutons).toHaveLength(4 * 7);
  const items = screen.getAllByRole("button", { name: /Événement \d+$/ });
  expect(items).toHaveLength(4 * 7 * ITEMS_PAR_CELLULE);
  const caches = boutons.reduce((n, b) => n + Number(/\d+/.exec(b.textContent ?? "")![0]), 0);
  expect(items.length + caches).toBe(NOMBRE);
  expect(screen.getAllByText(`${NOMBRE / 4} événements`, { exact: false })).toHaveLength(4);
  fireEvent.click(boutons[0]);
  const menu = screen.getByRole("menu");
  fireEvent.click(within(menu).getAllByRole("menuitem").at(-1)!);
  expect(ouvrir).toHaveBeenCalledTimes(1);
});
