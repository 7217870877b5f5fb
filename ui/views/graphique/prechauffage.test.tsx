import { waitFor } from "@testing-library/react";
import { expect, test } from "vitest";
import { prechaufferGraphiques } from "./prechauffage";

test("les graphiques de chauffe sont dessinés hors de la vue, puis retirés une fois leur animation finie", async () => {
  const avant = document.body.childElementCount;
  let fini = false;
  void prechaufferGraphiques().then(() => {
    fini = true;
  });
  const hote = document.body.lastElementChild as HTMLElement;
  expect(document.body.childElementCount).toBe(avant + 1);
  expect([hote.getAttribute("aria-hidden"), hote.style.visibility, hote.style.left]).toEqual(["true", "hidden", "-10000px"]);
  await waitFor(() => expect(hote.querySelectorAll(".recharts-responsive-container")).toHaveLength(2));
  expect(hote.querySelector(".graphique-vide")).toBeNull();
  await waitFor(() => expect(fini).toBe(true), { timeout: 3000 });
  expect(document.body.childElementCount).toBe(avant);
  expect(hote.isConnected).toBe(false);
});
