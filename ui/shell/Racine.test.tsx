import { render, screen } from "@testing-library/react";
import { expect, test } from "vitest";
import Racine from "./Racine";

test("la racine se dessine", () => {
  render(<Racine />);
  expect(screen.getByText("Vestrio")).toBeTruthy();
});
