import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CONTEXTE_VIDE, ContexteApp, Toasts } from "../../kit";
import type { EtatLien } from "./liens";
import { PaiementCarte, type ProprietesCarte } from "./PaiementCarte";
import { differee } from "../../tests/differee";

const creerLien = vi.fn();
const etatLien = vi.fn();
const annulerLien = vi.fn();
vi.mock("./liens", async (original) => ({
  ...(await original<typeof import("./liens")>()),
  creerLien: (...a: unknown[]) => creerLien(...a),
  etatLien: (...a: unknown[]) => etatLien(...a),
  annulerLien: (...a: unknown[]) => annulerLien(...a),
}));

const LIEN = { id: "plink_1", url: "https://x.test/p" };

const attente: EtatLien = { paye: false, verifiable: true, reference: "" };
const paye = (reference = "pi_1"): EtatLien => ({ paye: true, verifiable: true, reference });

function afficher(proprietes: Partial<ProprietesCarte> = {}) {
  const encaisser = vi.fn<ProprietesCarte["onEncaisser"]>().mockResolvedValue(true);
  const aller = vi.fn();
  const vue = render(
    <ContexteApp.Provider value={{ ...CONTEXTE_VIDE, aller }}>
      <PaiementCarte
        e="f1"
        total={12.3}
        libelle="Pelvarin · 12,30 €"
        stripe
        enCours={false}
        onFermer={() => {}}
        onEncaisser={encaisser}
        {...proprietes}
      />
      <Toasts />
    </ContexteApp.Provider>,
  );
  return { ...vue, encaisser: (proprietes.onEncaisser as typeof encaisser | undefined) ?? encaisser, aller };
}

const tic = () => act(() => vi.advanceTimersByTimeAsync(3000));
const regler = (fait: () => void) => act(async () => fait());

async function avecLien() {
  fireEvent.click(screen.getByRole("tab", { name: "Lien de paiement Stripe" }));
  fireEvent.click(screen.getByRole("button", { name: "Créer le QR code" }));
  await screen.findByRole("img", { name: "QR code du lien de paiement" });
}

beforeEach(() => {
  vi.useFakeTimers({ shouldAdvanceTime: true });
  for (const f of [creerLien, etatLien, annulerLien]) f.mockReset();
  creerLien.mockResolvedValue(LIEN);
  etatLien.mockResolvedValue(attente);
  annulerLien.mockResolvedValue({ ok: true });
});
afterEach(() => vi.useRealTimers());

describe("card dialog, payment link", () => {
  it.each([
    ["Stripe not connected", "STRIPE_NON_BRANCHE", "Stripe n'est pas branché pour cette entreprise."],
    ["another failure", "Le service n'a pas pu répondre, réessaie.", "Le service n'a pas pu répondre, réessaie."],
  ])("a failed link creation with %s goes back to its button and shows why", async (_, erreur, texte) => {
    creerLien.mockRejectedValue(new Error(erreur));
    afficher();
    fireEvent.click(screen.getByRole("tab", { name: "Lien de paiement Stripe" }));
    fireEvent.click(screen.getByRole("button", { name: "Créer le QR code" }));
    expect(await screen.findByText(texte)).toBeTruthy();
    expect(screen.getByRole("button", { name: "Créer le QR code" })).toBeTruthy();
    expect(creerLien).toHaveBeenCalledWith("f1", 12.3, "Pelvarin · 12,30 €");
  });

  it("draws the link's QR code with its quiet zone and asks for the link every 3 s, a failed answer ignored", async () => {
    afficher();
    await avecLien();
    const qr = screen.getByRole("img", { name: "QR code du lien de paiement" });
    expect([qr.getAttribute("width"), qr.getAttribute("height"), qr.getAttribute("viewBox"), qr.getAttribute("shape-rendering")]).toEqual([
      "220",
      "220",
      "-4 -4 33 33",
      "crispEdges",
    ]);
    expect(screen.getByText("En attente du paiement…")).toBeTruthy();
    etatLien.mockRejectedValueOnce(new Error("réseau"));
    await tic();
    await tic();
    expect(etatLien.mock.calls).toEqual([
      ["f1", "plink_1"],
      ["f1", "plink_1"],
    ]);
    expect(screen.getByText("En attente du paiement…")).toBeTruthy();
  });

  it.each([
    ["copies the link's address", true, "Lien copié"],
    ["says when the address cannot be copied", false, "Le lien n'a pas pu être copié."],
  ])("%s", async (_, permis, texte) => {
    const ecrire = vi.fn(() => (permis ? Promise.resolve() : Promise.reject(new Error("NotAllowedError"))));
    vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText: ecrire } });
    try {
      afficher();
      await avecLien();
      fireEvent.click(screen.getByRole("button", { name: "Copier le lien" }));
      expect(await screen.findByText(texte)).toBeTruthy();
      expect(ecrire).toHaveBeenCalledWith(LIEN.url);
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it("records a paid link once, however many paid answers come back, and does not cancel it", async () => {
    const { encaisser, unmount } = afficher();
    await avecLien();
    const premiere = differee<EtatLien>();
    const seconde = differee<EtatLien>();
    etatLien.mockReturnValueOnce(premiere.promesse).mockReturnValueOnce(seconde.promesse);
    await tic();
    await tic();
    await regler(() => premiere.resoudre(paye("pi_1")));
    await regler(() => seconde.resoudre(paye("pi_1")));
    await tic();
    expect(encaisser.mock.calls).toEqual([["stripe", { reference: "pi_1" }]]);
    expect(etatLien).toHaveBeenCalledTimes(2);
    expect(screen.getByText("Paiement reçu")).toBeTruthy();
    unmount();
    expect(annulerLien).not.toHaveBeenCalled();
  });

  it("records a paid answer without reference under the link's id", async () => {
    const { encaisser } = afficher();
    await avecLien();
    etatLien.mockResolvedValue(paye(""));
    await tic();
    expect(encaisser).toHaveBeenCalledWith("stripe", { reference: "plink_1" });
  });

  it("stops asking when the key cannot read payments, and records when the user says the customer paid", async () => {
    const { encaisser } = afficher();
    await avecLien();
    etatLien.mockResolvedValue({ paye: false, verifiable: false, reference: "" });
    await tic();
    expect(screen.getByText("Vérifie le paiement dans Stripe")).toBeTruthy();
    await tic();
    expect(etatLien).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole("button", { name: "Le client a payé" }));
    await regler(() => {});
    expect(encaisser.mock.calls).toEqual([["stripe", { reference: "plink_1" }]]);
  });

  it("never shows a paid link whose recording failed as recorded, and records it again with the same reference", async () => {
    const encaisser = vi.fn<ProprietesCarte["onEncaisser"]>().mockResolvedValueOnce(false).mockResolvedValueOnce(true);
    const { unmount } = afficher({ onEncaisser: encaisser });
    await avecLien();
    etatLien.mockResolvedValue(paye("pi_7"));
    await tic();
    expect(screen.getByText("Paiement reçu")).toBeTruthy();
    expect(screen.queryByText("Le ticket est enregistré.")).toBeNull();
    expect(screen.getByText(/^Le client a payé, mais le ticket n'est pas enregistré\./)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Enregistrer le ticket" }));
    await regler(() => {});
    expect(encaisser.mock.calls).toEqual([
      ["stripe", { reference: "pi_7" }],
      ["stripe", { reference: "pi_7" }],
    ]);
    expect(screen.getByText("Le ticket est enregistré.")).toBeTruthy();
    unmount();
    expect(annulerLien).not.toHaveBeenCalled();
  });

  it("keeps asking on the terminal side, records a link payment as such, and cancels an unpaid link after a terminal payment", async () => {
    const premier = afficher();
    await avecLien();
    fireEvent.click(screen.getByRole("tab", { name: "Terminal de paiement" }));
    etatLien.mockResolvedValue(paye("pi_2"));
    await tic();
    expect(premier.encaisser.mock.calls).toEqual([["stripe", { reference: "pi_2" }]]);
    premier.unmount();

    etatLien.mockResolvedValue(attente);
    const second = afficher();
    await avecLien();
    fireEvent.click(screen.getByRole("tab", { name: "Terminal de paiement" }));
    fireEvent.click(screen.getByRole("button", { name: "Paiement accepté" }));
    expect(second.encaisser).toHaveBeenCalledWith("carte", { mode_detail: "Terminal" });
    second.unmount();
    expect(annulerLien.mock.calls).toEqual([["f1", "plink_1"]]);
  });

  it("drops an answer that arrives after the dialog closed, and cancels the unpaid link", async () => {
    const { encaisser, unmount } = afficher();
    await avecLien();
    const tardive = differee<EtatLien>();
    etatLien.mockReturnValueOnce(tardive.promesse);
    await tic();
    unmount();
    await regler(() => tardive.resoudre(paye()));
    expect(encaisser).not.toHaveBeenCalled();
    expect(annulerLien.mock.calls).toEqual([["f1", "plink_1"]]);
  });

  it("cancels a link made after the dialog closed", async () => {
    const lent = differee<typeof LIEN>();
    creerLien.mockReturnValue(lent.promesse);
    const { unmount } = afficher();
    fireEvent.click(screen.getByRole("tab", { name: "Lien de paiement Stripe" }));
    fireEvent.click(screen.getByRole("button", { name: "Créer le QR code" }));
    expect((screen.getByRole("button", { name: "Création du lien…" }) as HTMLButtonElement).disabled).toBe(true);
    unmount();
    await regler(() => lent.resoudre(LIEN));
    expect(annulerLien.mock.calls).toEqual([["f1", "plink_1"]]);
  });

  it("sends a firm without Stripe to its connections", () => {
    const { aller } = afficher({ stripe: false });
    fireEvent.click(screen.getByRole("tab", { name: "Lien de paiement Stripe" }));
    expect(screen.getByText("Stripe n'est pas branché")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Brancher Stripe" }));
    expect(aller).toHaveBeenCalledWith("connexions");
    expect(creerLien).not.toHaveBeenCalled();
  });
});
