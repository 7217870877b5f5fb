import { afterEach, describe, expect, test } from "vitest";
import { useState } from "react";
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { ContexteApp, CONTEXTE_VIDE, type Contexte } from "../../../kit/contexte";
import type { StatutMoteur, StatutOutils } from "../../../donnees";
import { installerPontFactice, retirerPont, type Appel } from "../../../tests/pontFactice";
import { CONNEXION_RATEE, ConnexionMoteur, OutilsImages } from ".";

afterEach(() => retirerPont());

const NON_INSTALLE: StatutMoteur = { installe: false, connecte: false, compte: null, methode: null };
const INSTALLE: StatutMoteur = { installe: true, connecte: false, compte: null, methode: null };
const CONNECTE: StatutMoteur = { installe: true, connecte: true, compte: "camille@pelvarin.test", methode: "claude.ai" };

// The engine panel in a context whose status setter really changes what the panel reads.
function rendreConnexion(depart: StatutMoteur, repondre: (a: Appel) => unknown) {
  const pont = installerPontFactice(repondre);
  const statuts: StatutMoteur[] = [];
  function Hote() {
    const [claude, setClaudeLocal] = useState<StatutMoteur>(depart);
    const setClaude = (s: StatutMoteur) => {
      statuts.push(s);
      setClaudeLocal(s);
    };
    return (
      <ContexteApp.Provider value={{ ...CONTEXTE_VIDE, claude, setClaude } as Contexte}>
        <ConnexionMoteur />
      </ContexteApp.Provider>
    );
  }
  render(<Hote />);
  return { pont, statuts };
}

describe("activation du moteur", () => {
  test("installer puis lire le statut : le bouton attend l'installation, puis propose de se connecter", async () => {
    let finir!: () => void;
    const { pont, statuts } = rendreConnexion(NON_INSTALLE, (a) => {
      if (a.nom === "claude_installer") return new Promise<void>((ok) => (finir = ok));
      if (a.nom === "claude_statut") return INSTALLE;
      return null;
    });
    expect(screen.getByText("Active la création de posts")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "1. Installer le moteur" }));
    const attente = await screen.findByRole("button", { name: "Installation… (1 à 2 minutes)" });
    expect((attente as HTMLButtonElement).disabled).toBe(true);
    await waitFor(() => expect(pont.appelsDe("claude_installer")).toHaveLength(1));
    await act(async () => finir());
    await screen.findByRole("button", { name: "2. Se connecter" });
    expect(statuts).toEqual([INSTALLE]);
    expect(pont.appels.map((a) => a.nom)).toEqual(["claude_installer", "claude_statut"]);
  });

  test("une installation refusée montre le texte de la commande et garde le bouton", async () => {
    rendreConnexion(NON_INSTALLE, (a) => {
      if (a.nom === "claude_installer") throw "Empreinte de l'installateur inattendue : rien n'a été lancé.";
      return null;
    });
    fireEvent.click(screen.getByRole("button", { name: "1. Installer le moteur" }));
    expect((await screen.findByRole("alert")).textContent).toBe("Empreinte de l'installateur inattendue : rien n'a été lancé.");
    expect(screen.getByRole("button", { name: "1. Installer le moteur" })).toBeTruthy();
  });

  test("connexion : le lien de secours n'apparaît qu'avec l'adresse, le code part une fois, puis le panneau disparaît", async () => {
    let statut = INSTALLE;
    const { pont } = rendreConnexion(INSTALLE, (a) => (a.nom === "claude_statut" ? statut : null));
    fireEvent.click(screen.getByRole("button", { name: "2. Se connecter" }));
    await screen.findByText("La page t'affiche un code : copie-le et colle-le ici.");
    expect(screen.queryByRole("button", { name: "clique ici" })).toBeNull();
    const valider = screen.getByRole("button", { name: "Valider" }) as HTMLButtonElement;
    expect(valider.disabled).toBe(true);
    act(() => pont.emettre("claude-login-url", "https://connexion.exemple.test/oauth"));
    fireEvent.click(screen.getByRole("button", { name: "clique ici" }));
    await waitFor(() => expect(pont.appelsDe("plugin:opener|open_url")[0]?.args).toEqual({ url: "https://connexion.exemple.test/oauth" }));

    const champ = screen.getByPlaceholderText("Colle le code ici");
    expect(document.activeElement).toBe(champ);
    expect(champ.getAttribute("spellcheck")).toBe("false");
    fireEvent.change(champ, { target: { value: "  abc-123  " } });
    fireEvent.keyDown(champ, { key: "Enter" });
    const verification = await screen.findByRole("button", { name: "Vérification…" });
    expect((verification as HTMLButtonElement).disabled).toBe(true);
    expect(pont.appelsDe("claude_code").map((a) => a.args)).toEqual([{ code: "abc-123" }]);

    statut = CONNECTE;
    act(() => pont.emettre("claude-login-fin", true));
    await waitFor(() => expect(screen.queryByTestId("connexion-moteur")).toBeNull());
  });

  test("une fin de connexion ratée après l'envoi du code ramène « Se connecter », efface le code et dit pourquoi", async () => {
    const { pont } = rendreConnexion(INSTALLE, (a) => (a.nom === "claude_statut" ? INSTALLE : null));
    fireEvent.click(screen.getByRole("button", { name: "2. Se connecter" }));
    fireEvent.change(await screen.findByPlaceholderText("Colle le code ici"), { target: { value: "faux" } });
    fireEvent.click(screen.getByRole("button", { name: "Valider" }));
    await screen.findByRole("button", { name: "Vérification…" });
    act(() => pont.emettre("claude-login-fin", false));
    await screen.findByRole("button", { name: "2. Se connecter" });
    expect(screen.getByRole("alert").textContent).toBe(CONNEXION_RATEE);
    fireEvent.click(screen.getByRole("button", { name: "2. Se connecter" }));
    expect(((await screen.findByPlaceholderText("Colle le code ici")) as HTMLInputElement).value).toBe("");
    expect(screen.queryByRole("alert")).toBeNull();
  });

  test("un départ de connexion refusé montre l'erreur et revient au bouton", async () => {
    rendreConnexion(INSTALLE, (a) => {
      if (a.nom === "claude_connexion") throw "Claude n'est pas installé.";
      return null;
    });
    fireEvent.click(screen.getByRole("button", { name: "2. Se connecter" }));
    expect((await screen.findByRole("alert")).textContent).toBe("Claude n'est pas installé.");
    expect(screen.getByRole("button", { name: "2. Se connecter" })).toBeTruthy();
  });

  test("un moteur connecté n'affiche rien", () => {
    rendreConnexion(CONNECTE, () => null);
    expect(screen.queryByTestId("connexion-moteur")).toBeNull();
  });
});

const PRET: StatutOutils = { python: "Python 3.11.2", images: true };
const SANS_IMAGES: StatutOutils = { python: "Python 3.11.2", images: false };
const SANS_PYTHON: StatutOutils = { python: null, images: false };

describe("outils d'images", () => {
  test.each([
    ["tout est là", PRET, false, "Cet ordinateur est prêt à fabriquer les posts", "Python 3.11.2 · moteur d'images prêt.", "Revérifier"],
    [
      "moteur d'images absent",
      SANS_IMAGES,
      false,
      "Il manque un outil pour fabriquer les images des posts",
      "Python 3.11.2 est là. Il reste le moteur d'images (2-3 minutes, une seule fois).",
      "Installer le moteur d'images",
    ],
    ["Python absent", SANS_PYTHON, false, "Il manque un outil pour fabriquer les images des posts", "Add to PATH", "Télécharger Python"],
    [
      "vérification injoignable",
      "injoignable",
      false,
      "Cet ordinateur est prêt à fabriquer les posts",
      "? · moteur d'images prêt.",
      "Revérifier",
    ],
    [
      "compact, moteur d'images absent",
      SANS_IMAGES,
      true,
      "Il manque un outil pour fabriquer les images des posts",
      "Il reste le moteur d'images",
      "Installer le moteur d'images",
    ],
    [
      "compact, Python absent",
      SANS_PYTHON,
      true,
      "Il manque un outil pour fabriquer les images des posts",
      "Add to PATH",
      "Télécharger Python",
    ],
  ] as const)("%s", async (_cas, statut, compact, titre, detail, action) => {
    installerPontFactice((a) => {
      if (a.nom !== "verifier_outils") return null;
      if (statut === "injoignable") throw "Cette fonction n'est pas encore disponible dans cette version.";
      return statut;
    });
    render(<OutilsImages compact={compact} />);
    expect(await screen.findByText(titre)).toBeTruthy();
    expect(screen.getByTestId("outils-images").textContent).toContain(detail);
    expect(screen.getByRole("button", { name: action })).toBeTruthy();
    if (compact) expect(screen.queryByRole("button", { name: "Revérifier" })).toBeNull();
  });

  test.each([
    ["prêt", PRET],
    ["injoignable", null],
  ])("compact et %s : rien n'est affiché, pas même pendant la vérification", async (_cas, statut) => {
    let repondre!: () => void;
    const pont = installerPontFactice((a) =>
      a.nom === "verifier_outils" ? new Promise((ok, ko) => (repondre = () => (statut ? ok(statut) : ko("injoignable")))) : null,
    );
    const { container } = render(<OutilsImages compact />);
    await waitFor(() => expect(pont.appelsDe("verifier_outils")).toHaveLength(1));
    expect(container.textContent).toBe("");
    await act(async () => repondre());
    expect(container.textContent).toBe("");
  });

  test("la forme complète dit qu'elle vérifie avant la première réponse", () => {
    installerPontFactice(() => new Promise(() => {}));
    render(<OutilsImages />);
    expect(screen.getByText("Vérification de l'ordinateur…")).toBeTruthy();
  });

  test("« Télécharger Python » ouvre la page officielle dans le navigateur", async () => {
    const pont = installerPontFactice((a) => (a.nom === "verifier_outils" ? SANS_PYTHON : null));
    render(<OutilsImages />);
    fireEvent.click(await screen.findByRole("button", { name: "Télécharger Python" }));
    await waitFor(() => expect(pont.appelsDe("plugin:opener|open_url")[0]?.args).toEqual({ url: "https://www.python.org/downloads/" }));
  });

  test("après une installation réussie, le panneau revérifie et la forme compacte disparaît", async () => {
    let statut = SANS_IMAGES;
    let finir!: () => void;
    const pont = installerPontFactice((a) => {
      if (a.nom === "verifier_outils") return statut;
      if (a.nom === "installer_outils")
        return new Promise<void>(
          (ok) =>
            (finir = () => {
              statut = PRET;
              ok();
            }),
        );
      return null;
    });
    const { container } = render(<OutilsImages compact />);
    fireEvent.click(await screen.findByRole("button", { name: "Installer le moteur d'images" }));
    expect((screen.getByRole("button", { name: "Installation… (2-3 min)" }) as HTMLButtonElement).disabled).toBe(true);
    await waitFor(() => expect(pont.appelsDe("installer_outils")).toHaveLength(1));
    await act(async () => finir());
    await waitFor(() => expect(container.textContent).toBe(""));
    expect(pont.appels.map((a) => a.nom)).toEqual(["verifier_outils", "installer_outils", "verifier_outils"]);
  });

  test("une installation en échec montre l'erreur et revérifie quand même", async () => {
    const pont = installerPontFactice((a) => {
      if (a.nom === "verifier_outils") return SANS_IMAGES;
      if (a.nom === "installer_outils") throw "Le téléchargement a échoué.";
      return null;
    });
    render(<OutilsImages />);
    fireEvent.click(await screen.findByRole("button", { name: "Installer le moteur d'images" }));
    expect((await screen.findByRole("alert")).textContent).toBe("Le téléchargement a échoué.");
    await waitFor(() => expect(pont.appelsDe("verifier_outils")).toHaveLength(2));
    expect(screen.getByRole("button", { name: "Installer le moteur d'images" })).toBeTruthy();
  });
});
