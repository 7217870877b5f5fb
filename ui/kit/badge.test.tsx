// The badge's tone against the kit's own style sheet: a toned pill takes its tone's colour, a plain one
// stays grey on the second surface.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { render } from "@testing-library/react";
import { beforeAll, expect, test } from "vitest";
import { Badge, type Ton } from "./cadres";

beforeAll(() => {
  const feuille = document.createElement("style");
  feuille.textContent = readFileSync(join(__dirname, "kit.css"), "utf8");
  document.head.append(feuille);
});

test.each<[Ton | undefined, string]>([
  ["vert", "var(--vert)"],
  ["rouge", "var(--rouge)"],
  ["orange", "var(--orange)"],
  ["violet", "var(--violet)"],
  ["accent", "var(--accent)"],
  [undefined, "var(--doux)"],
])("un badge de ton %s prend la couleur %s", (ton, couleur) => {
  const { container } = render(<Badge ton={ton}>Fait</Badge>);
  const style = getComputedStyle(container.firstElementChild as HTMLElement);
  expect(style.color).toBe(couleur);
  if (!ton) expect(style.backgroundColor).toBe("var(--surface-2)");
});
