// The first invoice PDF of a window that warmed the PDF builder in idle time after the firm opened.
import { test } from "vitest";
import { prechaufferPdf } from "../pdf/prechauffage";
import { mesurerPremierPdf } from "./premierPdf";

test("premier PDF après la chauffe", async () => {
  await mesurerPremierPdf("après la chauffe au repos", prechaufferPdf);
});
