import { render, screen } from "@testing-library/react";
import { expect, test } from "vitest";
import { APPLIS } from "../catalogue";
import { AffichagePage, REGISTRE_PAGES } from "./registre";

test("every page the side bar opens has its module", () => {
  const pages = [...new Set(APPLIS.flatMap((a) => a.onglets.map((o) => o.id)))];
  const sansModule = pages.filter((page) => !REGISTRE_PAGES.find((e) => e.id === page)?.Composant);
  expect(sansModule).toEqual([]);
});

test("a page id the table does not know shows an empty page under its tab's name", () => {
  render(<AffichagePage page="ancienne-page" param={null} courante onEntrepriseModifiee={null} onProfilModifie={null} />);
  expect(screen.getByText("Onglet")).toBeTruthy();
});
