import { afterEach, describe, expect, test, vi } from "vitest";
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { ContexteApp, CONTEXTE_VIDE, type Contexte, type Entreprise } from "../kit/contexte";
import { Toasts } from "../kit/toast";
import { installerPontFactice, retirerPont, type Appel } from "../tests/pontFactice";
import Skills from "./Skills";

const FIRME: Entreprise = { id: "e1", nom: "Pelvarin", slug: "pelvarin", description: "Salon de coiffure" };

interface Dossier {
  [nom: string]: { description: string; texte: string };
}

// A brand folder kept by the fake bridge: `preparer_marque` seeds the template style, the skill
// commands read and write it, an import adds what the test says.
function pont(dossier: Dossier, importe?: { nom: string; texte: string } | string) {
  return installerPontFactice((a: Appel) => {
    const args = a.args as Record<string, string>;
    switch (a.nom) {
      case "preparer_marque":
        if (Object.keys(dossier).length === 0) dossier.modele = { description: "Le modèle des styles", texte: "# Modèle" };
        return null;
      case "skills":
        return Object.entries(dossier)
          .sort(([x], [y]) => x.localeCompare(y))
          .map(([nom, s]) => ({ nom, description: s.description }));
      case "skill_lire":
        return dossier[args.nom].texte;
      case "skill_ecrire":
        dossier[args.nom] = { ...dossier[args.nom], texte: args.contenu };
        return null;
      case "plugin:dialog|open":
        return "/home/camille/Bureau/style.zip";
      case "skill_importer":
        if (typeof importe === "string") throw importe;
        dossier[importe!.nom] = { description: "Importé", texte: importe!.texte };
        return importe!.nom;
      default:
        return null;
    }
  });
}

function rendre(champs: Partial<Contexte> = {}) {
  const aller = vi.fn();
  render(
    <ContexteApp.Provider value={{ ...CONTEXTE_VIDE, entreprise: FIRME, aller, ...champs }}>
      <Toasts />
      <Skills />
    </ContexteApp.Provider>,
  );
  return { aller };
}

const texteDuStyle = async () => (await screen.findByText("Le texte du style")).closest("section")!.querySelector("textarea")!;

afterEach(() => retirerPont());

describe("page Styles de posts", () => {
  test("une entreprise sans dossier reçoit le modèle, choisi et lu à l'ouverture", async () => {
    const p = pont({});
    rendre();
    const zone = await texteDuStyle();
    await waitFor(() => expect(zone.value).toBe("# Modèle"));
    expect(p.appelsDe("preparer_marque")[0].args).toEqual({ marque: "pelvarin", nom: "Pelvarin", description: "Salon de coiffure" });
    expect(screen.getByRole("button", { name: /modele/ }).getAttribute("aria-current")).toBe("true");
    expect(screen.getByText("Améliorer « modele »")).toBeTruthy();
  });

  test("modifier le texte montre « Pas encore enregistré » ; revenir au texte enregistré le cache ; enregistrer écrit", async () => {
    const dossier: Dossier = { annonce: { description: "Annonce", texte: "A" } };
    const p = pont(dossier);
    rendre();
    const zone = await texteDuStyle();
    await waitFor(() => expect(zone.value).toBe("A"));
    const enregistrer = screen.getByRole("button", { name: "Enregistrer" });
    expect((enregistrer as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(zone, { target: { value: "AB" } });
    expect(screen.getByText("Pas encore enregistré")).toBeTruthy();
    fireEvent.change(zone, { target: { value: "A" } });
    expect(screen.queryByText("Pas encore enregistré")).toBeNull();
    fireEvent.change(zone, { target: { value: "A nouveau" } });
    fireEvent.click(enregistrer);
    expect(await screen.findByText("Style enregistré (l'ancienne version est gardée à côté)")).toBeTruthy();
    expect(p.appelsDe("skill_ecrire")[0].args).toEqual({ marque: "pelvarin", nom: "annonce", contenu: "A nouveau" });
    expect(dossier.annonce.texte).toBe("A nouveau");
    expect(screen.queryByText("Pas encore enregistré")).toBeNull();
  });

  test("choisir un autre style perd les changements sans question", async () => {
    pont({ annonce: { description: "", texte: "A" }, story: { description: "", texte: "S" } });
    rendre();
    const zone = await texteDuStyle();
    await waitFor(() => expect(zone.value).toBe("A"));
    fireEvent.change(zone, { target: { value: "A modifié" } });
    fireEvent.click(screen.getByRole("button", { name: /story/ }));
    await waitFor(async () => expect((await texteDuStyle()).value).toBe("S"));
    expect(screen.queryByText("Pas encore enregistré")).toBeNull();
  });

  test.each([
    [
      "Créer le style",
      "Nouveau style",
      "Ce que ce style doit savoir faire",
      "Crée un nouveau skill pour Pelvarin dans ./.claude/skills/<nom-court-en-tirets>/SKILL.md " +
        "(avec name: et une description: claire qui dit quand l'utiliser), sur le modèle des skills " +
        "déjà présents dans ./.claude/skills. Ce qu'il doit faire : une story avant/après\nQuand " +
        "c'est fait, dis-moi en 2 lignes ce que fait le skill et comment le lancer.",
    ],
    [
      "Améliorer",
      null,
      "Ce qui ne va pas ou ce qu'il faut ajouter",
      "Améliore le skill « annonce » (./.claude/skills/annonce/SKILL.md et ses fichiers) : une " +
        "story avant/après\nGarde tout ce qui marche, change seulement ce qu'il faut, puis résume " +
        "en 2 lignes ce que tu as changé.",
    ],
  ])("« %s » reste grisé pour des blancs et passe la demande rognée à la page Créer", async (bouton, ouvrir, libelle, attendu) => {
    pont({ annonce: { description: "", texte: "A" } });
    const { aller } = rendre();
    await texteDuStyle();
    if (ouvrir) fireEvent.click(screen.getByRole("button", { name: ouvrir }));
    const champ = screen.getByText(libelle).closest("label")!.querySelector("input, textarea")!;
    const action = screen.getByRole("button", { name: bouton });
    fireEvent.change(champ, { target: { value: "   \n " } });
    expect((action as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(champ, { target: { value: "  une story avant/après  " } });
    fireEvent.click(action);
    expect(aller).toHaveBeenCalledWith("creer", attendu);
  });

  test("« Nouveau style » cache les cartes du style et ne montre que la sienne ; sans choix, l'état vide", async () => {
    pont({ annonce: { description: "", texte: "A" } });
    rendre();
    await texteDuStyle();
    fireEvent.click(screen.getByRole("button", { name: "Nouveau style" }));
    expect(screen.queryByText("Le texte du style")).toBeNull();
    expect(screen.queryByText(/^Améliorer «/)).toBeNull();
    expect(screen.getByText("Ce que ce style doit savoir faire")).toBeTruthy();
    expect(screen.getByRole("button", { name: /annonce/ }).getAttribute("aria-current")).toBeNull();
  });

  test("sans aucun style : le texte d'invitation et « Choisis un style à gauche »", async () => {
    installerPontFactice((a) => (a.nom === "skills" ? [] : null));
    rendre();
    expect(await screen.findByText("Aucun style pour l'instant")).toBeTruthy();
    expect(screen.getByText("Crée-en un ou importe un fichier de style.")).toBeTruthy();
    expect(screen.getByText("Choisis un style à gauche")).toBeTruthy();
  });

  test("un import choisit le style importé, même rangé après les autres, et le dit", async () => {
    const p = pont({ annonce: { description: "", texte: "A" } }, { nom: "vitrine", texte: "V" });
    rendre();
    await texteDuStyle();
    fireEvent.click(screen.getByRole("button", { name: "Plus d'actions" }));
    fireEvent.click(await screen.findByText("Importer un style"));
    expect(await screen.findByText("Skill « vitrine » importé")).toBeTruthy();
    await waitFor(async () => expect((await texteDuStyle()).value).toBe("V"));
    expect(screen.getByRole("button", { name: /vitrine/ }).getAttribute("aria-current")).toBe("true");
    expect(p.appelsDe("plugin:dialog|open")[0].args).toEqual({
      multiple: false,
      filters: [{ name: "Skill", extensions: ["zip", "skill"] }],
    });
    expect(p.appelsDe("skill_importer")[0].args).toEqual({ marque: "pelvarin", chemin: "/home/camille/Bureau/style.zip" });
  });

  test("un import refusé montre le texte de la commande ; un choix annulé ne fait rien", async () => {
    const p = pont({ annonce: { description: "", texte: "A" } }, "Cette archive est trop volumineuse une fois décompressée.");
    rendre();
    await texteDuStyle();
    fireEvent.click(screen.getByRole("button", { name: "Plus d'actions" }));
    fireEvent.click(await screen.findByText("Importer un style"));
    expect(await screen.findByText("Cette archive est trop volumineuse une fois décompressée.")).toBeTruthy();
    p.repondre((a) => (a.nom === "plugin:dialog|open" ? null : a.nom === "skills" ? [{ nom: "annonce", description: "" }] : "A"));
    fireEvent.click(screen.getByRole("button", { name: "Plus d'actions" }));
    await act(async () => fireEvent.click(await screen.findByText("Importer un style")));
    expect(p.appelsDe("skill_importer")).toHaveLength(1);
  });
});
