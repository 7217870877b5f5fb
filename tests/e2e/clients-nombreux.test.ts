// The customers page of a firm with more customers than one answer of the service holds (1,000
// rows): every customer is counted and paged, and the page holds in both window sizes.
import { describe, expect, it } from "vitest";
import { By } from "selenium-webdriver";
import { verifierAuxDeuxTailles } from "./outils/miseEnPage";
import { allerA, dansPelvarin } from "./outils/pelvarin";
import { commeService } from "./outils/service";

const PELVARIN = "e1000000-0000-4000-8000-000000000001";
const NOMBRE = 1234;

const vestrio = dansPelvarin();

describe("une firme de plus de mille clients", () => {
  it("la liste des clients compte et pagine chacun d'eux", async () => {
    const d = vestrio.driver;
    await allerA(d, "Clients");
    await d.wait(async () => (await d.findElements(By.css(".tableau-compte"))).length > 0, 30_000, "la liste des clients ne s'affiche pas");
    await verifierAuxDeuxTailles(d, "clients de la graine");
    const avant = (await commeService(`/rest/v1/contacts?select=id&entreprise_id=eq.${PELVARIN}`)) as unknown[];
    await commeService(
      "/rest/v1/contacts",
      "POST",
      Array.from({ length: NOMBRE }, (_, i) => ({
        entreprise_id: PELVARIN,
        type: "client",
        nom: `Client ${String(i).padStart(4, "0")}`,
        email: `client${i}@exemple.test`,
      })),
    );
    const total = avant.length + NOMBRE;
    // French grouping puts a narrow no-break space inside the figures: compared without blanks
    const sansBlancs = async (css: string) =>
      (
        await d.findElement(By.css(css)).then(
          (e) => e.getText(),
          () => "",
        )
      ).replace(/\s/g, "");
    await allerA(d, "Clients");
    await d.wait(
      async () => (await sansBlancs(".tableau-compte")) === `${total}contacts`,
      30_000,
      "la liste ne compte pas tous les clients",
    );
    expect(await sansBlancs(".tableau-pied span")).toBe(`1–50sur${total}`);
    await verifierAuxDeuxTailles(d, "clients nombreux");
    // the list itself, its page of 50 rows and its footer
    await d.executeScript("document.querySelector('.tableau-pied').scrollIntoView({ block: 'end' });");
    await verifierAuxDeuxTailles(d, "clients nombreux, bas de la liste");
  });
});
