import { act, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, test, vi } from "vitest";
import { installerPontFactice, retirerPont } from "../tests/pontFactice";
import { Avatar, initiales } from "./Avatar";
import { Bouton } from "./Bouton";
import { LigneStats } from "./cadres";
import { confirmer } from "./confirmer";
import { ContexteApp, CONTEXTE_VIDE, useIntention, useNomMembre, type Intention, type Membre } from "./contexte";
import { Icone } from "./Icone";
import { estVideo, Media } from "./Media";
import { Modale } from "./Modale";
import { Onglets } from "./Onglets";
import { Squelette } from "./Squelette";
import { Tiroir } from "./Tiroir";
import { toast, Toasts } from "./toast";
import { useVue } from "./useVue";

afterEach(() => {
  retirerPont();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("Avatar", () => {
  test.each([
    ["marie.dupont", "MD"],
    ["Léa", "L"],
    ["jean-pierre du_val", "JP"],
    ["  élise   martin  ", "ÉM"],
    ["a@b.fr", "AB"],
    ["", "?"],
    [null, "?"],
  ])("initiales(%j) = %s", (nom, attendu) => {
    expect(initiales(nom)).toBe(attendu);
  });

  test("taille, police et couleur", () => {
    render(<Avatar nom="Léa Martin" couleur="#123456" taille={40} />);
    const a = screen.getByTitle("Léa Martin");
    expect(a.textContent).toBe("LM");
    expect(a.style.fontSize).toBe("16px");
    expect(a.style.background).toContain("rgb(18, 52, 86)");
  });
});

describe("Modale et Tiroir", () => {
  test.each([
    [
      "Modale",
      (f: () => void) => (
        <Modale titre="T" onFermer={f} pied={<span>pied</span>}>
          <p>corps</p>
        </Modale>
      ),
    ],
    [
      "Tiroir",
      (f: () => void) => (
        <Tiroir titre="T" onFermer={f} actions={<span>act</span>}>
          <p>corps</p>
        </Tiroir>
      ),
    ],
  ])("%s : Échap, le fond et « Fermer » ferment ; un clic dedans non", async (_nom, dessin) => {
    const fermer = vi.fn();
    const { container } = render(dessin(fermer));
    fireEvent.mouseDown(screen.getByText("corps"));
    expect(fermer).not.toHaveBeenCalled();
    fireEvent.mouseDown(container.querySelector(".voile")!);
    fireEvent.keyDown(window, { key: "Escape" });
    await userEvent.click(screen.getByRole("button", { name: "Fermer" }));
    expect(fermer).toHaveBeenCalledTimes(3);
  });
});

describe("toasts", () => {
  test("deux toasts en moins d'une seconde restent deux, chacun 2600 ms", () => {
    vi.useFakeTimers();
    render(<Toasts />);
    act(() => toast("Enregistré"));
    act(() => vi.advanceTimersByTime(500));
    act(() => toast("Enregistré"));
    expect(screen.getAllByText("Enregistré")).toHaveLength(2);
    act(() => vi.advanceTimersByTime(2099));
    expect(screen.getAllByText("Enregistré")).toHaveLength(2);
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getAllByText("Enregistré")).toHaveLength(1);
    act(() => vi.advanceTimersByTime(500));
    expect(screen.queryByText("Enregistré")).toBeNull();
  });

  test("avant le montage du conteneur, toast ne fait rien", () => {
    expect(() => toast("perdu")).not.toThrow();
    render(<Toasts />);
    expect(screen.queryByText("perdu")).toBeNull();
  });
});

describe("confirmer", () => {
  test.each([
    [true, true],
    [false, false],
  ])("la boîte native répond %s", async (reponse, attendu) => {
    const pont = installerPontFactice(() => reponse);
    await expect(confirmer("Supprimer ce devis ?")).resolves.toBe(attendu);
    expect(pont.appels).toEqual([
      {
        nom: "plugin:dialog|message",
        args: { message: "Supprimer ce devis ?", title: "Vestrio", kind: "warning", buttons: { ok: "Oui", cancel: "Annuler" } },
      },
    ]);
  });

  test("sans boîte native, la confirmation de la fenêtre prend le relais", async () => {
    installerPontFactice(() => {
      throw "Command plugin:dialog|message not allowed by ACL";
    });
    const demande = vi.spyOn(window, "confirm").mockReturnValue(true);
    await expect(confirmer("Vraiment ?")).resolves.toBe(true);
    expect(demande).toHaveBeenCalledWith("Vraiment ?");
  });
});

function Intentions({ quoi, traiter }: { quoi: string; traiter: (d: unknown) => void }) {
  useIntention(quoi, traiter);
  return null;
}

describe("useIntention", () => {
  test("une intention est traitée une fois, par la première page qui la demande", () => {
    const a = vi.fn();
    const b = vi.fn();
    const avec = (intention: Intention | null, contenu: React.ReactNode) => (
      <ContexteApp.Provider value={{ ...CONTEXTE_VIDE, intention }}>{contenu}</ContexteApp.Provider>
    );
    const i1 = { quoi: "facture", donnees: { client: 1 }, n: 101 };
    const { rerender } = render(
      avec(
        i1,
        <>
          <Intentions quoi="facture" traiter={a} />
          <Intentions quoi="devis" traiter={b} />
        </>,
      ),
    );
    expect(a).toHaveBeenCalledWith({ client: 1 });
    rerender(avec(i1, <Intentions quoi="facture" traiter={b} />));
    expect(b).not.toHaveBeenCalled();
    rerender(avec({ quoi: "devis", donnees: 2, n: 102 }, <Intentions quoi="devis" traiter={b} />));
    expect(b).toHaveBeenCalledWith(2);
    expect(a).toHaveBeenCalledTimes(1);
  });
});

function Noms({ ids }: { ids: string[] }) {
  const nom = useNomMembre();
  return <p>{ids.map((i) => nom(i) || "∅").join(",")}</p>;
}

test("useNomMembre donne le nom du profil, vide hors de l'entreprise", () => {
  const membres: Membre[] = [{ user_id: "u1", role: "admin", droits: null, profils: { nom: "Léa", email: "l@a.fr", couleur: "#000" } }];
  render(
    <ContexteApp.Provider value={{ ...CONTEXTE_VIDE, membres }}>
      <Noms ids={["u1", "u2"]} />
    </ContexteApp.Provider>,
  );
  expect(screen.getByText("Léa,∅")).toBeTruthy();
});

function Vue() {
  const [v, changer] = useVue("contacts", "liste");
  return (
    <button type="button" onClick={() => changer("cartes")}>
      {v}
    </button>
  );
}

test("useVue garde le choix par ordinateur", async () => {
  const { unmount } = render(<Vue />);
  await userEvent.click(screen.getByRole("button", { name: "liste" }));
  expect(localStorage.getItem("brenmoor-vue-contacts")).toBe("cartes");
  unmount();
  render(<Vue />);
  expect(screen.getByRole("button", { name: "cartes" })).toBeTruthy();
});

describe("petits composants", () => {
  test.each([
    ["", false],
    ["data:video/mp4;base64,AAA", true],
    ["data:image/png;base64,AAA", false],
    ["/a/clip.MP4", true],
    ["https://x.fr/v.webm?token=1", true],
    ["https://x.fr/v.mov#t=2", true],
    ["/a/clip.m4v", true],
    ["/a/mp4.png", false],
    ["/a/film.mp4.jpg", false],
  ])("estVideo(%j) = %s", (src, attendu) => {
    expect(estVideo(src)).toBe(attendu);
  });

  test("Media : image, vignette animée muette, lecture avec commandes", () => {
    const { container, rerender } = render(<Media src="/a.png" alt="photo" />);
    expect(container.querySelector("img")?.getAttribute("alt")).toBe("photo");
    rerender(<Media src="/a.mp4" />);
    const vignette = container.querySelector("video")!;
    expect([vignette.loop, vignette.controls, vignette.getAttribute("preload")]).toEqual([true, false, "metadata"]);
    rerender(<Media src="/a.mp4" lecture />);
    expect(container.querySelector("video")!.controls).toBe(true);
  });

  test("Onglets : l'actif, les nombres au-dessus de 0, le choix", async () => {
    const choisir = vi.fn();
    render(
      <Onglets
        valeur="b"
        options={[
          { id: "a", nom: "A", n: 0 },
          { id: "b", nom: "B", n: 1200 },
        ]}
        onChange={choisir}
      />,
    );
    expect(screen.getByRole("tab", { selected: true }).textContent).toBe("B1\u202f200");
    expect(screen.getByRole("tab", { name: "A" }).textContent).toBe("A");
    await userEvent.click(screen.getByRole("tab", { name: "A" }));
    expect(choisir).toHaveBeenCalledWith("a");
  });

  test("Bouton : classes de variante et de taille, icône", () => {
    const { container } = render(
      <Bouton variante="principal" taille="petit" icone="plus" className="x">
        Ajouter
      </Bouton>,
    );
    const b = container.querySelector("button")!;
    expect(b.className).toBe("bouton principal petit x");
    expect(b.querySelector("svg")).toBeTruthy();
  });

  test("Icone : un nom inconnu ne dessine rien", () => {
    const { container } = render(
      <>
        <Icone nom="cloche" />
        <Icone nom="inconnu" />
      </>,
    );
    expect(container.querySelectorAll("svg")).toHaveLength(1);
    expect(container.querySelector("svg")!.getAttribute("aria-hidden")).toBe("true");
  });

  test.each([
    ["chiffres", 9, ".sq-chiffre", 5],
    ["chiffres", 0, ".sq-chiffre", 1],
    ["cartes", 3, ".sq-carte", 3],
    ["tableau", 0, ".sq-ligne", 1],
    ["tableau", 6, ".sq-ligne", 6],
  ] as const)("Squelette %s de %s : %s × %s", (type, lignes, selecteur, n) => {
    const { container } = render(<Squelette type={type} lignes={lignes} />);
    expect(container.querySelectorAll(selecteur)).toHaveLength(n);
    expect(screen.getByLabelText("Chargement")).toBeTruthy();
  });

  test("LigneStats saute les éléments absents et fait un bouton de ceux qui ont une action", async () => {
    const clic = vi.fn();
    const { container } = render(
      <LigneStats
        items={[
          { label: "CA", valeur: "10 €", detail: "+3 %", ton: "vert" },
          null,
          false,
          { label: "Dû", valeur: 2, onClick: clic, aide: "À recevoir" },
        ]}
      />,
    );
    expect((container.firstChild as HTMLElement).style.gridTemplateColumns).toBe("repeat(2, minmax(0, 1fr))");
    expect(screen.getByText("+3 %").className).toContain("ton-vert");
    await userEvent.click(screen.getByRole("button", { name: /Dû/ }));
    expect(clic).toHaveBeenCalled();
  });
});

test("LogoMaison : cadre 1946 × 967 à la hauteur demandée, carré bleu ; LOGO_CLIENT est une image livrée", async () => {
  const { LogoMaison, LOGO_CLIENT } = await import("./logos");
  const { container } = render(<LogoMaison />);
  const svg = container.querySelector("svg")!;
  expect([svg.getAttribute("viewBox"), svg.getAttribute("height")]).toEqual(["0 0 1946 967", "28"]);
  const carre = svg.querySelector("rect")!;
  expect([carre.getAttribute("x"), carre.getAttribute("y"), carre.getAttribute("width"), carre.getAttribute("fill")]).toEqual([
    "1763",
    "535",
    "183",
    "#38B6FF",
  ]);
  expect(svg.querySelectorAll("path")).toHaveLength(3);
  expect(LOGO_CLIENT).toMatch(/logo-pelvarin.*\.png$/);
});
