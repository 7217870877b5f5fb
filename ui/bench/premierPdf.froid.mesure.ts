// The first invoice PDF of a window that prepared nothing beforehand.
import { test } from "vitest";
import { mesurerPremierPdf } from "./premierPdf";

test("premier PDF à froid", async () => {
  await mesurerPremierPdf("à froid", async () => {});
});
