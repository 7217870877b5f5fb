import { render, screen } from "@testing-library/react";
import { afterEach, describe, expect, test, vi } from "vitest";
import { installerPontFactice, retirerPont } from "../tests/pontFactice";
import { GardeErreur } from "./GardeErreur";
import { ecouterErreurs, journaliserErreur } from "./journal";

afterEach(() => {
  retirerPont();
  vi.restoreAllMocks();
});

const textes = (pont: ReturnType<typeof installerPontFactice>) =>
  pont.appelsDe("journal_erreur").map((a) => (a.args as { texte: string }).texte);

describe("journaliserErreur", () => {
  test.each<[unknown, string]>([
    [new TypeError("x is undefined"), "erreur · x is undefined\nTypeError: x is undefined"],
    [{ message: "objet" }, "erreur · objet\nError: objet"],
    ["texte seul", "erreur · texte seul\nError: texte seul"],
    [42, "erreur · 42\nError: 42"],
  ])("%j", (erreur, debut) => {
    const pont = installerPontFactice();
    const objet = journaliserErreur(erreur, "erreur");
    expect(objet).toBeInstanceOf(Error);
    expect(textes(pont)[0].startsWith(debut)).toBe(true);
  });

  test("une erreur sans pile donne une ligne vide après le message", () => {
    const pont = installerPontFactice();
    const e = new Error("sans pile");
    e.stack = undefined;
    journaliserErreur(e, "promesse");
    expect(textes(pont)).toEqual(["promesse · sans pile\n"]);
  });

  test("un journal en panne ne lève rien", async () => {
    retirerPont();
    expect(() => journaliserErreur(new Error("a"), "erreur")).not.toThrow();
    installerPontFactice(() => {
      throw "refusé";
    });
    expect(() => journaliserErreur(new Error("b"), "erreur")).not.toThrow();
    await new Promise((r) => setTimeout(r, 0));
  });
});

describe("ecouterErreurs", () => {
  test("erreurs non attrapées et promesses rejetées sans gestionnaire, dans l'ordre ; une seule écoute", () => {
    const pont = installerPontFactice();
    ecouterErreurs();
    ecouterErreurs();
    window.dispatchEvent(new ErrorEvent("error", { error: new Error("boum"), message: "boum" }));
    window.dispatchEvent(new ErrorEvent("error", { message: "Script error." }));
    const rejet = new Event("unhandledrejection") as Event & { reason?: unknown };
    rejet.reason = "refus";
    window.dispatchEvent(rejet);
    const t = textes(pont);
    expect(t.map((x) => x.split("\n")[0])).toEqual(["erreur · boum", "erreur · Script error.", "promesse · refus"]);
  });
});

function Casse(): never {
  throw new Error("écran cassé");
}

describe("GardeErreur", () => {
  test("sans erreur, le contenu est dessiné tel quel", () => {
    render(
      <GardeErreur>
        <p>contenu</p>
      </GardeErreur>,
    );
    expect(screen.getByText("contenu")).toBeTruthy();
  });

  test("un écran qui casse : l'écran de reprise, et une ligne « écran » avec la chaîne des composants", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const pont = installerPontFactice();
    render(
      <GardeErreur>
        <section>
          <Casse />
        </section>
      </GardeErreur>,
    );
    expect(screen.getByText("Vestrio a rencontré un problème")).toBeTruthy();
    expect(screen.getByText("écran cassé")).toBeTruthy();
    expect(screen.getByText(/Rien n'est perdu\. Recharge la fenêtre ; si ça recommence/)).toBeTruthy();
    expect(screen.getByRole("button", { name: "Recharger" })).toBeTruthy();
    const t = textes(pont);
    expect(t).toHaveLength(1);
    expect(t[0].startsWith("écran · écran cassé\nError: écran cassé")).toBe(true);
    expect(t[0]).toMatch(/at Casse/);
  });
});
