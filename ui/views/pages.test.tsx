import { render, screen } from "@testing-library/react";
import { Suspense } from "react";
import { expect, test, vi } from "vitest";
import { pagesDe } from "./pages";

test("une page se charge à son premier affichage, une seule fois ; un nom inconnu ne donne rien", async () => {
  const charger = vi.fn(async () => ({ default: ({ ouvrir }: { ouvrir?: string }) => <p>Caisse {ouvrir}</p> }));
  const pages = pagesDe({ "./Caisse.tsx": charger, "./Accueil.tsx": async () => ({ default: () => <p>Accueil</p> }) });
  expect(pages.noms).toEqual(["Accueil", "Caisse"]);
  expect(pages.composant("Inconnue")).toBeNull();
  expect(charger).not.toHaveBeenCalled();
  const Caisse = pages.composant("Caisse")!;
  expect(pages.composant("Caisse")).toBe(Caisse);
  render(
    <Suspense fallback={<p>…</p>}>
      <Caisse ouvrir="tickets" />
    </Suspense>,
  );
  expect(await screen.findByText("Caisse tickets")).toBeTruthy();
  await pages.precharger("Caisse");
  expect(charger).toHaveBeenCalledTimes(1);
});

test("les modules de test ne sont pas des pages", async () => {
  const { PAGES } = await import("./pages");
  expect(PAGES.noms.filter((n) => n.includes("test"))).toEqual([]);
});
