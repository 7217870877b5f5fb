// @vitest-environment node
import { readFileSync } from "node:fs";
import { expect, test } from "vitest";

test("la page d'entrée ne porte aucun script en ligne", () => {
  const html = readFileSync(new URL("../index.html", import.meta.url), "utf8");
  const scripts = [...html.matchAll(/<script\b([^>]*)>([\s\S]*?)<\/script>/gi)];
  expect(scripts.length).toBeGreaterThan(0);
  for (const [, attributs, corps] of scripts) {
    expect(attributs).toMatch(/\bsrc=/);
    expect(corps.trim()).toBe("");
  }
  expect(html).not.toMatch(/\son[a-z]+=/i);
});
