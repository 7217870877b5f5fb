// The page draws the opening screen's first frame before any script has run, and the app's own
// copy takes its place on the first render.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { render } from "@testing-library/react";
import { renderToStaticMarkup } from "react-dom/server";
import { expect, test } from "vitest";
import { EcranOuverture } from "./EcranOuverture";

const racine = join(__dirname, "..");
const page = new DOMParser().parseFromString(readFileSync(join(racine, "index.html"), "utf8"), "text/html");
const premiereImage = renderToStaticMarkup(<EcranOuverture />).replace(" ouverture-animee", "");

test("la page porte la première image de l'écran d'ouverture, sans attendre son script", () => {
  expect(page.getElementById("root")!.innerHTML).toBe(premiereImage);
  // A module script runs once the page is read, after the opening screen has been drawn.
  const scripts = [...page.querySelectorAll("script")];
  expect(scripts.length).toBeGreaterThan(0);
  for (const s of scripts) expect(s.type).toBe("module");
  expect([...page.head.querySelectorAll("link[rel=stylesheet]")].map((l) => l.getAttribute("href"))).toContain("/kit/ouverture.css");
});

test("seule la copie de l'appli joue l'animation : la page montre la première image tout de suite", () => {
  const css = readFileSync(join(racine, "kit/ouverture.css"), "utf8").replace(/\/\*[\s\S]*?\*\//g, "");
  const animees = [...css.matchAll(/([^{};]+)\{[^{}]*animation[^{}]*\}/g)].map((m) => m[1].trim());
  expect(animees.length).toBeGreaterThan(0);
  for (const selecteur of animees) for (const partie of selecteur.split(",")) expect(partie).toContain(".ouverture-animee");
});

test("le premier rendu de l'appli remplace l'écran de la page", () => {
  const conteneur = document.body.appendChild(document.createElement("div"));
  conteneur.innerHTML = page.getElementById("root")!.innerHTML;
  render(<EcranOuverture />, { container: conteneur });
  expect(conteneur.querySelectorAll(".ecran-ouverture")).toHaveLength(1);
  expect(conteneur.firstElementChild!.classList.contains("ouverture-animee")).toBe(true);
});
