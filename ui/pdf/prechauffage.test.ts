// @vitest-environment node
import { expect, test, vi } from "vitest";

test("la chauffe laisse la bibliothèque et ses polices prêtes pour le premier PDF demandé", async () => {
  vi.resetModules();
  const bibliotheque = await import("./bibliotheque");
  const { prechaufferPdf } = await import("./prechauffage");
  expect(() => bibliotheque.bibliothequePdf()).toThrow(bibliotheque.PAS_PRET);
  await prechaufferPdf();
  const { doc } = bibliotheque.nouveauPdf();
  expect(doc.getFontList()[bibliotheque.POLICE]).toEqual(["normal", "bold"]);
});
