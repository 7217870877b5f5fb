import { render, waitFor } from "@testing-library/react";
import { expect, test } from "vitest";
import { GraphiqueDiffere } from "./GraphiqueDiffere";

const POINTS = [
  { x: "2026-01", y: 2 },
  { x: "2026-02", y: 3 },
];

test("le graphique différé tient sa place pendant que sa bibliothèque arrive, puis se dessine", async () => {
  const { container } = render(
    <GraphiqueDiffere type="barres" series={[{ id: "a", nom: "A", points: POINTS }]} regrouper="mois" hauteur={262} />,
  );
  const attente = container.firstElementChild as HTMLElement;
  expect([attente.getAttribute("aria-busy"), attente.style.height, attente.className]).toEqual([
    "true",
    "262px",
    "graphique-vide scintille",
  ]);
  await waitFor(() => expect(container.querySelector(".recharts-responsive-container")).not.toBeNull());
  expect(container.querySelector("[aria-busy=true]")).toBeNull();
});
