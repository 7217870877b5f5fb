// The list over a table read through the service: what it asks the data layer (the page, the search
// text without accents, the sorted column, the chosen chip's conditions) and what it shows of the
// answers (the page's rows, the true total, the chips' counts), the export and the whole selection
// read to the end. The data layer's reads are played here by a fake list of 1,234 rows.
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { ChoixSource, SourceTableau } from "../../donnees/sourceTableau";
import type { Filtre } from "../../donnees/useLignes";
import { installerPontFactice, retirerPont } from "../../tests/pontFactice";
import { Toasts } from "../toast";
import { Tableau } from "./Tableau";
import type { Colonne, FiltreTableau } from "./logique";

interface Ligne {
  id: number;
  nom: string;
}

const LIGNES: Ligne[] = Array.from({ length: 1234 }, (_, i) => ({ id: i, nom: `Nom ${String(i).padStart(4, "0")}` }));

const lecture = vi.hoisted(() => ({
  pages: [] as { choix: ChoixSource; depuis: number; nombre: number }[],
  comptes: [] as number[],
  toutes: vi.fn(),
}));

vi.mock("../../donnees/sourceTableau", () => ({
  usePageSource: (source: SourceTableau<Ligne> | undefined, choix: ChoixSource, depuis: number, nombre: number) => {
    if (!source) return { lignes: [], total: 0, charge: false };
    lecture.pages.push({ choix, depuis, nombre });
    return { lignes: LIGNES.slice(depuis, depuis + nombre), total: choix.filtre ? 40 : LIGNES.length, charge: true };
  },
  useComptesSource: (source: SourceTableau<Ligne> | undefined, conditions: Filtre[]) =>
    source
      ? { total: LIGNES.length, comptes: conditions.map((_, i) => lecture.comptes[i] ?? 0), charge: true }
      : { total: 0, comptes: [], charge: false },
  lireToutesSource: (...args: unknown[]) => lecture.toutes(...args),
}));

const source: SourceTableau<Ligne> = { table: "essais", entrepriseId: "e1", recherche: "recherche" };
const colonnes: Colonne<Ligne>[] = [
  { titre: "Nom", rendu: (l) => l.nom, ordre: "nom_tri" },
  { titre: "Rang", rendu: (l) => l.id, tri: (l) => l.id, nombre: true },
];
const pair: Filtre = (q) => q.eq("pair", true);
const filtres: FiltreTableau<Ligne>[] = [
  { id: "pairs", nom: "Pairs", condition: pair },
  { id: "vides", nom: "Vides", condition: (q) => q.eq("vide", true) },
];

function dessiner() {
  render(
    <>
      <Tableau source={source} colonnes={colonnes} cle={(l) => l.id} filtres={filtres} selection exporter="Essais" />
      <Toasts />
    </>,
  );
}

const derniere = () => lecture.pages[lecture.pages.length - 1];
const lignesAffichees = () => screen.getAllByRole("row").slice(1);

beforeEach(() => {
  lecture.pages = [];
  lecture.comptes = [617, 0];
  lecture.toutes.mockResolvedValue(LIGNES);
});

afterEach(() => {
  retirerPont();
  vi.clearAllMocks();
});

describe("une liste lue par pages", () => {
  test("une page de 50 lignes, le vrai total, et la page suivante demandée au service", () => {
    dessiner();
    expect(lignesAffichees()).toHaveLength(50);
    expect(screen.getByText(/^1\s234 éléments$/)).toBeTruthy();
    expect(screen.getByText(/^1–50 sur 1\s234$/)).toBeTruthy();
    expect(derniere()).toEqual({ choix: { filtre: undefined, texte: "", ordre: null }, depuis: 0, nombre: 50 });
    fireEvent.click(screen.getByRole("button", { name: "Suivant" }));
    expect(derniere()).toMatchObject({ depuis: 50, nombre: 50 });
    expect(screen.getByText(/^51–100 sur 1\s234$/)).toBeTruthy();
  });

  test("la recherche part sans accents ni majuscules, et revient à la première page", () => {
    dessiner();
    fireEvent.click(screen.getByRole("button", { name: "Suivant" }));
    fireEvent.change(screen.getByPlaceholderText("Rechercher"), { target: { value: "  Élève " } });
    expect(derniere()).toMatchObject({ choix: { texte: "eleve" }, depuis: 0 });
  });

  test("le tri se fait sur la colonne du service, en descendant d'abord ; une colonne sans elle ne trie pas", () => {
    dessiner();
    const nom = screen.getByRole("columnheader", { name: "Nom" });
    fireEvent.click(nom);
    expect(nom.textContent).toBe("Nom ↓");
    expect(derniere().choix.ordre).toEqual({ colonne: "nom_tri", desc: true });
    fireEvent.click(nom);
    expect(derniere().choix.ordre).toEqual({ colonne: "nom_tri", desc: false });
    fireEvent.click(screen.getByRole("columnheader", { name: "Rang" }));
    expect(screen.getByRole("columnheader", { name: "Rang" }).textContent).toBe("Rang");
    expect(derniere().choix.ordre).toEqual({ colonne: "nom_tri", desc: false });
  });

  test("les puces comptent par le service ; une puce choisie envoie ses conditions", () => {
    dessiner();
    expect(screen.getByRole("button", { name: /^Tout · 1\s234$/ })).toBeTruthy();
    expect(screen.queryByRole("button", { name: /^Vides/ })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Pairs · 617" }));
    expect(derniere().choix.filtre).toBe(pair);
    expect(screen.getByText("40 éléments")).toBeTruthy();
  });

  test("l'export lit la liste jusqu'au bout au moment d'exporter, avec les choix affichés", async () => {
    const pont = installerPontFactice((a) => (a.nom === "plugin:dialog|save" ? "/tmp/essais.csv" : null));
    dessiner();
    fireEvent.change(screen.getByPlaceholderText("Rechercher"), { target: { value: "nom" } });
    fireEvent.click(screen.getByRole("button", { name: "Exporter" }));
    expect(await screen.findByText(/^1\s234 éléments exportés$/)).toBeTruthy();
    expect(lecture.toutes).toHaveBeenCalledWith(source, { filtre: undefined, texte: "nom", ordre: null });
    const { base64 } = pont.appelsDe("ecrire_fichier")[0].args as { base64: string };
    expect(atob(base64).split("\r\n")).toHaveLength(1235);
  });

  test("tout sélectionner lit toute la liste ; une nouvelle recherche vide la sélection", async () => {
    dessiner();
    fireEvent.click(screen.getByRole("checkbox", { name: "Tout sélectionner" }));
    expect(await screen.findByText(/^1\s234 sélectionnés$/)).toBeTruthy();
    expect((screen.getByRole("checkbox", { name: "Tout sélectionner" }) as HTMLInputElement).checked).toBe(true);
    fireEvent.change(screen.getByPlaceholderText("Rechercher"), { target: { value: "x" } });
    await waitFor(() => expect(screen.queryByText(/sélectionnés/)).toBeNull());
    fireEvent.click(within(lignesAffichees()[0]).getByRole("checkbox", { name: "Sélectionner" }));
    expect(screen.getByText("1 sélectionné")).toBeTruthy();
  });
});
