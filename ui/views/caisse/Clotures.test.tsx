import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { formaterEuros } from "../../kit";
import { CloturerCaisse, texteVerification } from "./Clotures";
import type { Cloture, EnCours, useCaisse } from "./donnees";

const cloturerCaisse = vi.fn();
vi.mock("./donnees", async (original) => ({
  ...(await original<typeof import("./donnees")>()),
  cloturerCaisse: (...a: unknown[]) => cloturerCaisse(...a),
}));

// What the service counts since the last day closure, as `caisse_en_cours` answers.
const enCours = (par_mode: Record<string, number>, nb_tickets: number, nb_annulations = 0): EnCours => ({
  nb_tickets,
  nb_annulations,
  par_mode,
  total_ttc: Object.values(par_mode).reduce((s, x) => s + x, 0),
  especes: par_mode.especes ?? 0,
  tva_detail: [],
});
const rechargerEnCours = vi.fn(async () => {});
const caisse = (figures: EnCours, derniereZ: Partial<Cloture> | null, charge = true) =>
  ({
    enCours: figures,
    derniereZ,
    clotures: [],
    chargeZ: charge,
    chargeT: charge,
    rechargerEnCours,
    compteur: null,
    stripe: false,
  }) as unknown as ReturnType<typeof useCaisse>;

beforeEach(() => {
  rechargerEnCours.mockClear();
  cloturerCaisse.mockReset();
  cloturerCaisse.mockResolvedValue({ id: "z" });
});

describe("closure dialog", () => {
  it("asks the figures afresh as it opens and shows no expected cash nor float before they are known", () => {
    const z = { fond_suivant: 50, fin: "2026-12-14T18:00:00Z" };
    const vue = render(<CloturerCaisse e="f" caisse={caisse(enCours({}, 0), null, false)} onFermer={() => {}} onCloture={() => {}} />);
    expect(rechargerEnCours).toHaveBeenCalledTimes(1);
    expect(screen.queryByLabelText("Espèces comptées", { exact: false })).toBeNull();
    expect(screen.queryByText(/Attendu/)).toBeNull();
    expect((screen.getByRole("button", { name: "Clôturer" }) as HTMLButtonElement).disabled).toBe(true);
    vue.rerender(<CloturerCaisse e="f" caisse={caisse(enCours({ especes: 20 }, 1), z)} onFermer={() => {}} onCloture={() => {}} />);
    expect((screen.getByLabelText("Fond de caisse ce matin", { exact: false }) as HTMLInputElement).value).toBe("50");
    expect((screen.getByLabelText("Espèces comptées", { exact: false }) as HTMLInputElement).placeholder).toBe(
      `Attendu : ${formaterEuros(70)}`,
    );
    expect(rechargerEnCours).toHaveBeenCalledTimes(1);
  });

  it("expects the float and the cash taken, cancellations included, and sends the float again as tomorrow's", async () => {
    const onCloture = vi.fn();
    render(
      <CloturerCaisse
        e="f"
        caisse={caisse(enCours({ especes: 20, carte: 12 }, 2, 1), { fond_suivant: 50, fin: "2026-12-14T18:00:00Z" })}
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
        caisse={caisse(enCours({ especes: 20 }, 1), { fond: 50, fond_suivant: null, fin: "2026-12-14T18:00:00Z" })}
        onFermer={() => {}}
        onCloture={() => {}}
      />,
    );
    fireEvent.change(screen.getByLabelText("Espèces comptées", { exact: false }), { target: { value: saisie } });
    expect(screen.getByText(texte).nextSibling?.textContent).toBe(formaterEuros(montant));
  });

  it("sends nothing counted and no float as nulls, and counts one sale with its cancellation as one ticket", async () => {
    render(<CloturerCaisse e="f" caisse={caisse(enCours({ carte: 0 }, 1, 1), null)} onFermer={() => {}} onCloture={() => {}} />);
    expect(screen.getByText(/Depuis le premier ticket · 1 ticket$/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Clôturer" }));
    await waitFor(() => expect(cloturerCaisse).toHaveBeenCalledWith("f", { fond: null, compte: null, fond_suivant: null, note: "" }));
  });

  it("shows every ticket in the summary, an unknown mode under « Autre », so the modes make the total", () => {
    render(
      <CloturerCaisse
        e="f"
        caisse={caisse(enCours({ especes: 50, carte: 15, crypto: 5, autre: 10 }, 4), null)}
        onFermer={() => {}}
        onCloture={() => {}}
      />,
    );
    const ligne = (nom: string) => screen.getByText(nom).nextSibling?.textContent;
    expect([ligne("Espèces"), ligne("Carte"), ligne("Autre"), ligne("Total TTC")]).toEqual([50, 15, 15, 80].map(formaterEuros));
  });

  it.each([
    ["Espèces comptées", "Montant compté illisible : « 12,5.3 ». Écris par exemple 12,50."],
    ["Fond de caisse ce matin", "Fond de caisse illisible : « 12,5.3 ». Écris par exemple 12,50."],
    ["Laissé en caisse pour demain", "Montant laissé en caisse illisible : « 12,5.3 ». Écris par exemple 12,50."],
  ])("an unreadable « %s » is said in French and nothing is closed until it reads", async (champ, message) => {
    render(<CloturerCaisse e="f" caisse={caisse(enCours({ especes: 20 }, 1), null)} onFermer={() => {}} onCloture={() => {}} />);
    fireEvent.change(screen.getByLabelText(champ, { exact: false }), { target: { value: "12,5.3" } });
    expect(screen.getByText(message)).toBeTruthy();
    const cloturer = screen.getByRole("button", { name: "Clôturer" }) as HTMLButtonElement;
    expect(cloturer.disabled).toBe(true);
    fireEvent.click(cloturer);
    fireEvent.change(screen.getByLabelText(champ, { exact: false }), { target: { value: "12,5" } });
    expect(cloturer.disabled).toBe(false);
    expect(cloturerCaisse).not.toHaveBeenCalled();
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
