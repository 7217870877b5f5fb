import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { formaterEuros } from "../../kit";
import type { VenteCaisse } from "./calculs";
import { CloturerCaisse, texteVerification } from "./Clotures";
import type { Cloture, useCaisse } from "./donnees";

const cloturerCaisse = vi.fn();
vi.mock("./donnees", async (original) => ({
  ...(await original<typeof import("./donnees")>()),
  cloturerCaisse: (...a: unknown[]) => cloturerCaisse(...a),
}));

const ticket = (brut: number, mode: string, annule?: string): VenteCaisse => ({
  id: `${brut}${mode}`,
  date: "2026-12-15T10:00:00Z",
  brut,
  tva: 0,
  details: { mode, ...(annule ? { annule } : {}) },
});
const caisse = (depuisZ: VenteCaisse[], derniereZ: Partial<Cloture> | null) =>
  ({ depuisZ, derniereZ, clotures: [], chargeZ: true, chargeT: true, compteur: null, stripe: false }) as unknown as ReturnType<
    typeof useCaisse
  >;

beforeEach(() => {
  cloturerCaisse.mockReset();
  cloturerCaisse.mockResolvedValue({ id: "z" });
});

describe("closure dialog", () => {
  it("expects the float and the cash taken, cancellations included, and sends the float again as tomorrow's", async () => {
    const onCloture = vi.fn();
    render(
      <CloturerCaisse
        e="f"
        caisse={caisse([ticket(30, "especes"), ticket(-10, "especes", "x"), ticket(12, "carte")], {
          fond_suivant: 50,
          fin: "2026-12-14T18:00:00Z",
        })}
        onFermer={() => {}}
        onCloture={onCloture}
      />,
    );
    expect((screen.getByLabelText("Fond de caisse ce matin", { exact: false }) as HTMLInputElement).value).toBe("50");
    const compte = screen.getByLabelText("Espèces comptées", { exact: false }) as HTMLInputElement;
    expect(compte.placeholder).toBe(`Attendu : ${formaterEuros(70)}`);
    fireEvent.change(compte, { target: { value: "65" } });
    expect(screen.getByText("Il manque").nextSibling?.textContent).toBe(formaterEuros(5));
    fireEvent.click(screen.getByRole("button", { name: "Clôturer" }));
    await waitFor(() => expect(onCloture).toHaveBeenCalled());
    expect(cloturerCaisse).toHaveBeenCalledWith("f", { fond: 50, compte: 65, fond_suivant: 50, note: "" });
  });

  it.each([
    ["a count above", "75", "Il y a en trop", 5],
    ["an exact count", "70", "La caisse est juste", 0],
  ])("%s", (_, saisie, texte, montant) => {
    render(
      <CloturerCaisse
        e="f"
        caisse={caisse([ticket(20, "especes")], { fond: 50, fond_suivant: null, fin: "2026-12-14T18:00:00Z" })}
        onFermer={() => {}}
        onCloture={() => {}}
      />,
    );
    fireEvent.change(screen.getByLabelText("Espèces comptées", { exact: false }), { target: { value: saisie } });
    expect(screen.getByText(texte).nextSibling?.textContent).toBe(formaterEuros(montant));
  });

  it("sends nothing counted and no float as nulls, and counts one sale with its cancellation as one ticket", async () => {
    render(
      <CloturerCaisse
        e="f"
        caisse={caisse([ticket(8, "carte"), ticket(-8, "carte", "x")], null)}
        onFermer={() => {}}
        onCloture={() => {}}
      />,
    );
    expect(screen.getByText(/Depuis le premier ticket · 1 ticket$/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Clôturer" }));
    await waitFor(() => expect(cloturerCaisse).toHaveBeenCalledWith("f", { fond: null, compte: null, fond_suivant: null, note: "" }));
  });
});

describe("verification band", () => {
  it.each([
    [
      { ok: true, tickets: 1, clotures: 1, probleme: "" },
      "Tout est intact. 1 ticket et 1 clôture vérifiés : rien n'a été modifié ni supprimé.",
    ],
    [
      { ok: true, tickets: 1234, clotures: 2, probleme: "" },
      `Tout est intact. ${new Intl.NumberFormat("fr-FR").format(1234)} tickets et 2 clôtures vérifiés : rien n'a été modifié ni supprimé.`,
    ],
    [
      { ok: false, tickets: 3, clotures: 0, probleme: "Le ticket n° 000002 manque : il a été supprimé." },
      "Problème détecté. Le ticket n° 000002 manque : il a été supprimé.",
    ],
  ])("%j", (v, texte) => expect(texteVerification(v)).toBe(texte));
});
