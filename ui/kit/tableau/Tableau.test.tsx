import { act, fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, test, vi } from "vitest";
import { installerPontFactice, retirerPont } from "../../tests/pontFactice";
import { Modale } from "../Modale";
import { Toasts } from "../toast";
import { Tableau, type ProprietesTableau } from "./Tableau";
import type { Colonne, FiltreTableau } from "./logique";

interface Eleve {
  id: number;
  nom: string;
  note: number;
  groupe: string;
}

const eleves: Eleve[] = Array.from({ length: 120 }, (_, i) => ({
  id: i + 1,
  nom: i === 6 ? "Élève Zoé" : `Nom ${String(i + 1).padStart(3, "0")}`,
  note: i === 0 ? 12.5 : i % 20,
  groupe: ["a", "b", "c"][i % 3],
}));

const colonnes: Colonne<Eleve>[] = [
  { titre: "Nom", rendu: (e) => e.nom, tri: (e) => e.nom },
  { titre: "Note", rendu: (e) => e.note, tri: (e) => e.note, nombre: true },
  { titre: "Interne", rendu: (e) => e.groupe, cache: true },
  { rendu: () => <button type="button">ouvrir</button> },
];

function dessiner(props: Partial<ProprietesTableau<Eleve>> = {}) {
  return render(
    <>
      <Tableau lignes={eleves} colonnes={colonnes} cle={(e) => e.id} recherche={(e) => e.nom} {...props} />
      <Toasts />
    </>,
  );
}

const lignesAffichees = () => screen.getAllByRole("row").slice(1);
const premiereCellule = () => lignesAffichees().map((r) => within(r).getAllByRole("cell")[0].textContent);

afterEach(() => {
  retirerPont();
  vi.useRealTimers();
});

describe("pages et recherche", () => {
  test("120 lignes : 50 affichées, 1–50 sur 120, trois pages", async () => {
    dessiner();
    expect(lignesAffichees()).toHaveLength(50);
    expect(screen.getByText("1–50 sur 120")).toBeTruthy();
    expect(screen.getByText("120 éléments")).toBeTruthy();
    const suivant = screen.getByRole("button", { name: "Suivant" });
    await userEvent.click(suivant);
    await userEvent.click(suivant);
    expect(screen.getByText("101–120 sur 120")).toBeTruthy();
    expect(lignesAffichees()).toHaveLength(20);
    expect((suivant as HTMLButtonElement).disabled).toBe(true);
  });

  test("chercher eleve trouve Élève, et revient à la première page", async () => {
    dessiner();
    await userEvent.click(screen.getByRole("button", { name: "Suivant" }));
    await userEvent.type(screen.getByPlaceholderText("Rechercher"), "eleve");
    expect(premiereCellule()).toEqual(["Élève Zoé"]);
    expect(screen.getByText("1 élément")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Suivant" })).toBeNull();
  });

  test("vide : « Rien ici » ou le contenu donné ; non chargé : le squelette", () => {
    const { rerender } = dessiner({ lignes: [] });
    expect(screen.getByText("Rien ici")).toBeTruthy();
    rerender(<Tableau lignes={[]} colonnes={colonnes} cle={(e) => e.id} vide="Aucun élève" />);
    expect(screen.getByText("Aucun élève")).toBeTruthy();
    rerender(<Tableau lignes={eleves} colonnes={colonnes} cle={(e) => e.id} charge={false} />);
    expect(screen.getByLabelText("Chargement").getAttribute("aria-busy")).toBe("true");
  });
});

describe("tri", () => {
  test("une nouvelle colonne trie d'abord en descendant, puis bascule", async () => {
    dessiner({ parPage: 200 });
    const entete = screen.getByRole("columnheader", { name: "Note" });
    await userEvent.click(entete);
    expect(entete.textContent).toBe("Note ↓");
    const notes = () => lignesAffichees().map((r) => Number(within(r).getAllByRole("cell")[1].textContent));
    expect(notes().slice(0, 3)).toEqual([19, 19, 19]);
    await userEvent.click(entete);
    expect(entete.textContent).toBe("Note ↑");
    expect(notes()[0]).toBe(0);
    // equal keys keep their order
    expect(premiereCellule().slice(0, 2)).toEqual(["Nom 021", "Nom 041"]);
  });
});

describe("filtres", () => {
  const filtre = (id: string, test: (e: Eleve) => boolean, plus = false): FiltreTableau<Eleve> => ({ id, nom: `F${id}`, test, plus });

  test("un filtre sans ligne n'a pas de puce, sauf choisi : il garde alors sa puce à 0", async () => {
    const filtres = [filtre("a", (e) => e.groupe === "a"), filtre("vide", () => false)];
    const { rerender } = dessiner({ filtres });
    expect(screen.getByRole("button", { name: "Tout · 120" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Fa · 40" })).toBeTruthy();
    expect(screen.queryByText(/Fvide/)).toBeNull();
    await userEvent.click(screen.getByRole("button", { name: "Fa · 40" }));
    expect(screen.getByText("40 éléments")).toBeTruthy();
    rerender(<Tableau lignes={eleves.filter((e) => e.groupe !== "a")} colonnes={colonnes} cle={(e) => e.id} filtres={filtres} />);
    expect(screen.getByRole("button", { name: "Fa · 0" })).toBeTruthy();
  });

  test("six filtres qui trouvent : quatre puces, les deux autres dans « Plus »", async () => {
    const filtres = ["1", "2", "3", "4", "5", "6"].map((id) => filtre(id, (e) => e.id % Number(id) === 0));
    dessiner({ filtres });
    for (const [id, n] of [
      ["1", 120],
      ["2", 60],
      ["3", 40],
      ["4", 30],
    ]) {
      expect(screen.getByRole("button", { name: `F${id} · ${n}` })).toBeTruthy();
    }
    const plus = screen.getByRole("button", { name: "Plus" });
    expect(plus.getAttribute("title")).toBe("Autres filtres");
    await userEvent.click(plus);
    expect(screen.getAllByRole("menuitem").map((m) => m.textContent)).toEqual(["F5 · 24", "F6 · 20"]);
    await userEvent.click(screen.getByRole("menuitem", { name: "F6 · 20" }));
    expect(screen.getByRole("button", { name: "F6 · 20" }).className).toContain("actif");
    expect(screen.getByText("20 éléments")).toBeTruthy();
  });
});

describe("sélection, actions et export", () => {
  test("l'action reçoit les lignes choisies qui sont affichées, puis la sélection se vide", async () => {
    const action = vi.fn(async () => {});
    dessiner({ actions: [{ nom: "Archiver", action }] });
    const cases = screen.getAllByRole("checkbox", { name: "Sélectionner" });
    await userEvent.click(cases[0]);
    await userEvent.click(cases[6]);
    expect(screen.getByText("2 sélectionnés")).toBeTruthy();
    await userEvent.type(screen.getByPlaceholderText("Rechercher"), "eleve");
    expect(screen.getByText("1 sélectionné")).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "Archiver" }));
    expect(action).toHaveBeenCalledWith([eleves[6]]);
    expect(screen.queryByText(/sélectionné/)).toBeNull();
  });

  test("une action qui échoue montre son message ; les boutons sont désactivés pendant l'action", async () => {
    let finir!: (e: Error) => void;
    const action = () => new Promise<void>((_, ko) => (finir = ko));
    dessiner({
      actions: [
        { nom: "Supprimer", danger: true, action },
        { nom: "Autre", action: vi.fn() },
      ],
    });
    await userEvent.click(screen.getAllByRole("checkbox", { name: "Sélectionner" })[0]);
    await userEvent.click(screen.getByRole("button", { name: "Supprimer" }));
    expect(screen.getByRole("button", { name: "Supprimer…" })).toHaveProperty("disabled", true);
    expect(screen.getByRole("button", { name: "Autre" })).toHaveProperty("disabled", true);
    await act(async () => finir(new Error("Rien n'a été supprimé (déjà supprimé, ou tu n'as pas le droit).")));
    expect(screen.getByText("Rien n'a été supprimé (déjà supprimé, ou tu n'as pas le droit).")).toBeTruthy();
    expect(screen.getByText("1 sélectionné")).toBeTruthy();
  });

  test("la case d'en-tête choisit toutes les lignes affichées, puis aucune ; Échap vide la sélection", async () => {
    dessiner({ selection: true });
    const tout = screen.getByRole("checkbox", { name: "Tout sélectionner" }) as HTMLInputElement;
    expect(tout.title).toBe("Sélectionner les 120");
    await userEvent.click(screen.getAllByRole("checkbox", { name: "Sélectionner" })[0]);
    expect(tout.indeterminate).toBe(true);
    expect(screen.getByRole("button", { name: "Tout sélectionner (120)" })).toBeTruthy();
    await userEvent.click(tout);
    expect(screen.getByText("120 sélectionnés")).toBeTruthy();
    expect(tout.checked).toBe(true);
    expect(tout.title).toBe("Tout désélectionner");
    await userEvent.keyboard("{Escape}");
    expect(screen.queryByText(/sélectionnés/)).toBeNull();
    // a row click toggles selection when there is no onLigne
    await userEvent.click(lignesAffichees()[2]);
    expect(lignesAffichees()[2].className).toContain("choisie");
  });

  test("exporter 2 lignes choisies sur 120 : ces 2 lignes, 12,5 avec une virgule", async () => {
    const pont = installerPontFactice((a) => (a.nom === "plugin:dialog|save" ? "/tmp/eleves.csv" : null));
    dessiner({ selection: true, exporter: "Élèves" });
    const cases = screen.getAllByRole("checkbox", { name: "Sélectionner" });
    await userEvent.click(cases[0]);
    await userEvent.click(cases[1]);
    const boutons = screen.getAllByRole("button", { name: "Exporter" });
    expect(boutons[0].title).toBe("Exporter la sélection (CSV)");
    await userEvent.click(boutons[0]);
    expect(await screen.findByText("2 éléments exportés")).toBeTruthy();
    expect(pont.appelsDe("plugin:dialog|save")[0].args).toEqual({
      defaultPath: "Élèves.csv",
      filters: [{ name: "CSV", extensions: ["csv"] }],
    });
    const { base64 } = pont.appelsDe("ecrire_fichier")[0].args as { base64: string };
    const texte = new TextDecoder("utf-8", { ignoreBOM: true }).decode(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
    expect(texte).toBe('\uFEFF"Nom";"Note"\r\n"Nom 001";"12,5"\r\n"Nom 002";"1"');
  });

  test("une colonne cachée marquée pour l'export n'est pas montrée mais part dans le fichier", async () => {
    const pont = installerPontFactice((a) => (a.nom === "plugin:dialog|save" ? "/tmp/eleves.csv" : null));
    dessiner({
      selection: true,
      exporter: "Élèves",
      colonnes: [...colonnes, { titre: "Groupe", rendu: (e) => e.groupe, cache: true, exportee: true }],
    });
    expect(screen.queryByRole("columnheader", { name: "Groupe" })).toBeNull();
    await userEvent.click(screen.getAllByRole("checkbox", { name: "Sélectionner" })[1]);
    await userEvent.click(screen.getAllByRole("button", { name: "Exporter" })[0]);
    expect(await screen.findByText("1 élément exporté")).toBeTruthy();
    const { base64 } = pont.appelsDe("ecrire_fichier")[0].args as { base64: string };
    const texte = new TextDecoder("utf-8", { ignoreBOM: true }).decode(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
    expect(texte.split("\r\n")).toEqual(['\uFEFF"Nom";"Note";"Groupe"', '"Nom 002";"1";"b"']);
  });

  test("Échap dans une modale : vide la sélection et ferme la modale", async () => {
    const fermer = vi.fn();
    render(
      <Modale titre="Liste" onFermer={fermer}>
        <Tableau lignes={eleves.slice(0, 3)} colonnes={colonnes} cle={(e) => e.id} selection />
      </Modale>,
    );
    await userEvent.click(screen.getAllByRole("checkbox", { name: "Sélectionner" })[0]);
    fireEvent.keyDown(window, { key: "Escape" });
    expect(fermer).toHaveBeenCalledTimes(1);
    expect(screen.queryByText(/sélectionné/)).toBeNull();
  });
});
