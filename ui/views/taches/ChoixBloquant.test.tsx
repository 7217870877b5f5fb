// The "Bloquée par" field among thousands of tasks: closed, it holds only the chosen blocker; focused
// or pressed, every other undone task not blocked by this one, a finished blocker marked " (faite)".
import { fireEvent, render, screen } from "@testing-library/react";
import { expect, test, vi } from "vitest";
import type { Tache } from "../../donnees/lignes";
import { ChoixBloquant } from "./ChoixBloquant";

const tache = (i: number, champs: Partial<Tache> = {}) =>
  ({ id: `t${i}`, titre: `Tâche ${i}`, statut: "a_faire", bloquee_par: null, ...champs }) as Tache;

const NOMBRE = 3_000;
const ouverte = tache(0, { bloquee_par: "t2" });
const taches = [
  ouverte,
  tache(1, { statut: "fait" }),
  tache(2, { statut: "fait" }),
  tache(3, { bloquee_par: "t0" }),
  ...Array.from({ length: NOMBRE - 4 }, (_, i) => tache(i + 4)),
];
const attendues = ["Rien, elle peut commencer", "Tâche 2 (faite)", ...Array.from({ length: NOMBRE - 4 }, (_, i) => `Tâche ${i + 4}`)];
const options = () => Array.from((screen.getByLabelText("Bloquée par") as HTMLSelectElement).options, (o) => o.textContent);

test.each([
  ["focused", (champ: HTMLElement) => fireEvent.focus(champ)],
  ["pressed", (champ: HTMLElement) => fireEvent.mouseDown(champ)],
])("closed, the field holds only the chosen blocker; %s, every candidate", (_, deplier) => {
  render(<ChoixBloquant taches={taches} tache={ouverte} onChoisir={() => {}} />);
  const champ = screen.getByLabelText("Bloquée par") as HTMLSelectElement;
  expect(options()).toEqual(["Rien, elle peut commencer", "Tâche 2 (faite)"]);
  expect(champ.value).toBe("t2");
  deplier(champ);
  expect(options()).toEqual(attendues);
  expect(champ.value).toBe("t2");
});

test("choosing a blocker or none hands its id, or null", () => {
  const onChoisir = vi.fn();
  render(<ChoixBloquant taches={taches} tache={tache(5)} onChoisir={onChoisir} />);
  const champ = screen.getByLabelText("Bloquée par");
  expect(options()).toEqual(["Rien, elle peut commencer"]);
  fireEvent.focus(champ);
  fireEvent.change(champ, { target: { value: "t2999" } });
  fireEvent.change(champ, { target: { value: "" } });
  expect(onChoisir.mock.calls).toEqual([["t2999"], [null]]);
});
