import { afterEach, describe, expect, test } from "vitest";
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { ContexteApp, CONTEXTE_VIDE, type Contexte, type Entreprise } from "../kit/contexte";
import { Toasts } from "../kit/toast";
import type { Livraison, StatutMoteur } from "../donnees";
import { noterRun, oublierRun } from "../posts/runs";
import { installerPontFactice, retirerPont, type Appel, type PontFactice } from "../tests/pontFactice";
import Creer, { DEJA_EN_COURS } from "./Creer";
import { RELAIS_OCCUPE } from "./creer/useGeneration";

const FIRME: Entreprise = { id: "e1", nom: "Pelvarin", slug: "pelvarin", description: "Toilettage" };
const CONNECTE: StatutMoteur = { installe: true, connecte: true, compte: "camille@pelvarin.test", methode: "claude.ai" };
const D = "/home/camille/Documents/Vestrio/marques/pelvarin/sorties/2026-12-16 · Promo";
const LIVRAISON: Livraison = {
  nom: "2026-12-16 · Promo",
  chemin: D,
  date: 999,
  images: [`${D}/Instagram/1.png`],
  videos: [],
  legende: "Instagram\nLa promo de la semaine 🐶",
};

interface Reglages {
  lancer?: (a: Appel) => unknown;
  livraisons?: Livraison[];
}

let pont: PontFactice;
afterEach(() => {
  retirerPont();
  oublierRun("relais-1");
});

function rendre(reglages: Reglages = {}, contexte: Partial<Contexte> = {}) {
  let n = 0;
  pont = installerPontFactice((a) => {
    switch (a.nom) {
      case "verifier_outils":
        return { python: "Python 3.11.2", images: true };
      case "maintenant":
        return 1000;
      case "lancer":
        return reglages.lancer ? reglages.lancer(a) : `run-${++n}`;
      case "images_recentes":
        return [];
      case "livraisons":
        return reglages.livraisons ?? [LIVRAISON];
      case "ajouter_images":
        return (a.args as { chemins: string[] }).chemins.map(
          (c) => `/home/camille/Documents/Vestrio/marques/pelvarin/uploads/${c.split("/").pop()}`,
        );
      default:
        return null;
    }
  });
  const valeur = { ...CONTEXTE_VIDE, entreprise: FIRME, claude: CONNECTE, ...contexte };
  const vue = render(
    <ContexteApp.Provider value={valeur}>
      <Toasts />
      <Creer />
    </ContexteApp.Provider>,
  );
  const reafficher = (demande?: string) =>
    vue.rerender(
      <ContexteApp.Provider value={valeur}>
        <Toasts />
        <Creer demande={demande} />
      </ContexteApp.Provider>,
    );
  return { reafficher };
}

const ligne = (run: string, objet: unknown) => ({ run, ligne: typeof objet === "string" ? objet : JSON.stringify(objet) });
const etat = () => screen.getByTestId("encart-creation").getAttribute("data-etat");
// Starting a run goes through several awaited steps: on a loaded machine they take more than a second.
const ATTENTE = { timeout: 15_000 };
const lancements = () => pont.appelsDe("lancer").map((a) => a.args as { marque: string; message: string; session: string | null });

async function demander(sujet: string) {
  fireEvent.change(screen.getByLabelText("Sujet du post"), { target: { value: sujet } });
  fireEvent.click(screen.getByRole("button", { name: "Générer" }));
  await waitFor(() => expect(lancements()).toHaveLength(1), ATTENTE);
  await waitFor(() => expect(etat()).toBe("pendant"));
}

describe("la page Créer", () => {
  test("une demande suivie pas à pas, la livraison dans le formulaire, puis une retouche dans la même session", async () => {
    rendre();
    expect(etat()).toBe("vide");
    expect(screen.getByText("Un carrousel pour Instagram, en français.")).toBeTruthy();
    await demander("  La promo de la semaine  ");
    const [premier] = lancements();
    expect(premier.marque).toBe("pelvarin");
    expect(premier.session).toBeNull();
    expect(premier.message).toMatch(/^La promo de la semaine\n\nCONSIGNES STRICTES DE CE POST/);
    expect(screen.getByTestId("derniere-etape").textContent).toBe("Lit le style de la marque");

    act(() => {
      pont.emettre("claude-evt", ligne("run-1", { type: "system", subtype: "init", session_id: "s-42" }));
      pont.emettre("claude-evt", ligne("run-1", "pas du JSON"));
      pont.emettre(
        "claude-evt",
        ligne("run-1", {
          type: "assistant",
          message: { content: [{ type: "tool_use", name: "Skill", input: { skill: "post-reseaux" } }] },
        }),
      );
      pont.emettre(
        "claude-evt",
        ligne("autre-run", {
          type: "assistant",
          message: { content: [{ type: "tool_use", name: "Read", input: { file_path: "/x/ailleurs.md" } }] },
        }),
      );
      pont.emettre("claude-err", ligne("run-1", "debug: chargement"));
    });
    expect(screen.getByTestId("derniere-etape").textContent).toBe("Suit le style post-reseaux");
    fireEvent.click(screen.getByRole("button", { name: "Voir le détail" }));
    expect(screen.getByTestId("encart-creation").textContent).not.toContain("ailleurs.md");
    expect(screen.getByTestId("encart-creation").textContent).not.toContain("debug");

    act(() => pont.emettre("claude-fin", ligne("run-1", "0")));
    await waitFor(() => expect(etat()).toBe("pret"));
    expect(screen.getByText("Post prêt · le texte et 1 image sont ci-dessous, à retoucher si besoin.")).toBeTruthy();
    await waitFor(() => expect((screen.getByLabelText("Légende") as HTMLTextAreaElement).value).toBe("La promo de la semaine 🐶"));
    expect(pont.appelsDe("images_recentes").at(-1)?.args).toEqual({ marque: "pelvarin", depuis: 998 });

    fireEvent.click(screen.getByRole("button", { name: "Plus court" }));
    await waitFor(() => expect(lancements()).toHaveLength(2), ATTENTE);
    expect(lancements()[1]).toEqual({
      marque: "pelvarin",
      session: "s-42",
      message: "Plus court\n\n(Rappel : Un carrousel pour Instagram, en français. Rien d'autre.)",
    });
    await waitFor(() => expect(etat()).toBe("pendant"));
    fireEvent.click(screen.getByRole("button", { name: "Arrêter" }));
    await waitFor(() => expect(pont.appelsDe("arreter").map((a) => a.args)).toEqual([{ run: "run-2" }]));
  });

  test(
    "les photos du formulaire partent avec la demande ; une retouche ne joint que celles qui ne " + "viennent pas de la livraison",
    async () => {
      rendre({ livraisons: [{ ...LIVRAISON, images: [`${D}/Instagram/1.png`] }] });
      act(() => pont.emettre("glisser-deposer", { type: "depot", chemins: ["/home/camille/Images/avant.jpg"] }));
      expect(await screen.findByText("+ tes 1 photo")).toBeTruthy();
      fireEvent.click(screen.getByRole("button", { name: "Générer" }));
      await waitFor(() => expect(lancements()).toHaveLength(1), ATTENTE);
      expect(lancements()[0].message).toMatch(/\n\nImages jointes \(dans \.\/uploads\) : avant\.jpg$/);
      act(() => pont.emettre("claude-fin", ligne("run-1", "0")));
      await waitFor(() => expect(etat()).toBe("pret"));
      act(() => pont.emettre("glisser-deposer", { type: "depot", chemins: ["/home/camille/Images/apres.png"] }));
      await waitFor(() => expect(screen.getAllByRole("button", { name: "Retirer" })).toHaveLength(2));
      fireEvent.change(screen.getByLabelText("Demande de modification"), { target: { value: "  Ajoute le prix  " } });
      fireEvent.click(screen.getByRole("button", { name: "Envoyer" }));
      await waitFor(() => expect(lancements()).toHaveLength(2), ATTENTE);
      expect(lancements()[1].message).toBe(
        "Ajoute le prix\n\n(Rappel : Un carrousel pour Instagram, en français. Rien " +
          "d'autre.)\n\nImages jointes (dans ./uploads) : apres.png",
      );
    },
  );

  test("une fin arrivée avant la réponse de lancer est gardée ; sans livraison récente, la page montre la dernière réponse", async () => {
    let repondre!: (id: string) => void;
    rendre({ lancer: () => new Promise((ok) => (repondre = ok)), livraisons: [{ ...LIVRAISON, date: 997 }] });
    fireEvent.change(screen.getByLabelText("Sujet du post"), { target: { value: "Une idée" } });
    fireEvent.click(screen.getByRole("button", { name: "Générer" }));
    await waitFor(() => expect(lancements()).toHaveLength(1), ATTENTE);
    act(() => {
      pont.emettre(
        "claude-evt",
        ligne("run-9", {
          type: "assistant",
          session_id: "s-9",
          message: { content: [{ type: "text", text: "Quel prix pour la promo ?" }] },
        }),
      );
      pont.emettre("claude-fin", ligne("run-9", "0"));
    });
    await act(async () => repondre("run-9"));
    await waitFor(() => expect(etat()).toBe("reponse"));
    expect(screen.getByText("Quel prix pour la promo ?")).toBeTruthy();
    expect(pont.appelsDe("livraisons")).toHaveLength(1);

    fireEvent.change(screen.getByPlaceholderText("Ta réponse…"), { target: { value: "20 %" } });
    fireEvent.keyDown(screen.getByPlaceholderText("Ta réponse…"), { key: "Enter" });
    await waitFor(() => expect(lancements()).toHaveLength(2), ATTENTE);
    expect(lancements()[1].session).toBe("s-9");
  });

  test("« Générer à nouveau » repart d'un nouveau brief : nouvelle heure de départ, pas de session", async () => {
    rendre();
    await demander("Première idée");
    act(() => {
      pont.emettre("claude-evt", ligne("run-1", { type: "system", session_id: "s-1" }));
      pont.emettre("claude-fin", ligne("run-1", "0"));
    });
    await waitFor(() => expect(etat()).toBe("pret"));
    fireEvent.click(screen.getByRole("button", { name: "Générer à nouveau" }));
    await waitFor(() => expect(lancements()).toHaveLength(2), ATTENTE);
    expect(lancements()[1].session).toBeNull();
    expect(pont.appelsDe("maintenant")).toHaveLength(2);
  });

  test("une erreur de lancer devient une entrée d'erreur", async () => {
    rendre({
      lancer: () => {
        throw "Claude n'est pas installé sur cet ordinateur.";
      },
    });
    fireEvent.change(screen.getByLabelText("Sujet du post"), { target: { value: "Idée" } });
    fireEvent.click(screen.getByRole("button", { name: "Générer" }));
    await waitFor(() => expect(etat()).toBe("reponse"));
    expect(screen.getByText("Claude n'est pas installé sur cet ordinateur.")).toBeTruthy();
  });

  test.each([
    ["sans sujet ni photo", () => undefined, "Dis à Vestrio de quoi parle le post"],
    ["sans réseau", () => fireEvent.click(screen.getByRole("button", { name: "Instagram" })), "Choisis au moins un réseau (étape 1)"],
  ])("Ctrl+Entrée %s est refusé", async (_cas, preparer, message) => {
    rendre();
    preparer();
    fireEvent.keyDown(screen.getByLabelText("Sujet du post"), { key: "Enter", ctrlKey: true });
    expect(await screen.findByText(message)).toBeTruthy();
    expect(lancements()).toEqual([]);
  });

  test("pendant un post demandé depuis le téléphone, rien n'est lancé", async () => {
    noterRun("relais-1", "relais");
    rendre();
    fireEvent.change(screen.getByLabelText("Sujet du post"), { target: { value: "Idée" } });
    fireEvent.click(screen.getByRole("button", { name: "Générer" }));
    expect(await screen.findByText(RELAIS_OCCUPE)).toBeTruthy();
    expect(lancements()).toEqual([]);
  });

  test("ouvrir un jour pendant qu'un post s'écrit est refusé, accepté une fois le post fini", async () => {
    const { reafficher } = rendre();
    await demander("Idée");
    reafficher("jour:2027-01-04");
    expect(await screen.findByText(DEJA_EN_COURS)).toBeTruthy();
    expect(etat()).toBe("pendant");
    act(() => pont.emettre("claude-fin", ligne("run-1", "1")));
    await waitFor(() => expect(etat()).toBe("pret"));
    reafficher("jour:2027-01-05");
    await waitFor(() => expect((screen.getByLabelText("Jour", { selector: "input" }) as HTMLInputElement).value).toBe("2027-01-05"));
  });

  test("un autre paramètre devient le sujet", async () => {
    const { reafficher } = rendre();
    reafficher("Annonce la vente des billets");
    await waitFor(() => expect((screen.getByLabelText("Sujet du post") as HTMLTextAreaElement).value).toBe("Annonce la vente des billets"));
  });

  test("un moteur non connecté montre son activation à la place du formulaire", () => {
    rendre({}, { claude: { ...CONNECTE, connecte: false } });
    expect(etat()).toBe("connexion");
    expect(screen.getByText("Active la création de posts")).toBeTruthy();
  });
});
