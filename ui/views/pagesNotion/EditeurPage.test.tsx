// The block editor in a window of its own: the "/" menu opened by typing, filtered, driven by the
// keys and closed; a block dragged by its handle; the arrows leaving a block; each change reaching the
// automatic save.
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, test, vi } from "vitest";
import { CONTEXTE_VIDE, ContexteApp, type Contexte } from "../../kit";
import type { Bloc } from "./blocs";
import { enregistrerPage } from "./ecritures";
import { EditeurPage } from "./EditeurPage";
import type { PageWiki } from "../../donnees/lignes";

vi.mock("./ecritures", () => ({ enregistrerPage: vi.fn(async () => undefined), deposerImage: vi.fn() }));

const contexte: Contexte = {
  ...CONTEXTE_VIDE,
  session: { user: { id: "u" } } as Contexte["session"],
  entreprise: { id: "e", nom: "Essai", slug: "essai" },
};
const page = (contenu: Bloc[]): PageWiki => ({
  id: "p",
  entreprise_id: "e",
  parent_id: null,
  titre: "Notes",
  icone: "",
  contenu,
  ordre: 1,
  favori: false,
  source: "",
  cree_par: "u",
  maj_par: "u",
  created_at: "2026-12-01T00:00:00Z",
  updated_at: "2026-12-01T00:00:00Z",
});
const b = (id: string, type: Bloc["type"], texte = ""): Bloc => ({ id, type, texte });

function ouvrir(contenu: Bloc[]) {
  render(
    <ContexteApp.Provider value={contexte}>
      <EditeurPage page={page(contenu)} ancetres={[]} onOuvrir={() => {}} onLocal={() => {}} focusTitre={false} />
    </ContexteApp.Provider>,
  );
  return userEvent.setup();
}

const zones = () =>
  screen.getAllByRole("textbox").filter((z) => z.getAttribute("aria-label") !== "Titre de la page") as HTMLTextAreaElement[];
const menuBlocs = () => screen.queryByRole("listbox", { name: "Choisir un bloc" });
const options = () => within(menuBlocs()!).getAllByRole("option");
const choisie = () => within(menuBlocs()!).getByRole("option", { selected: true });
/** What the last automatic save stored, as type:text lines. */
async function enregistre(attendu: string[]) {
  await waitFor(
    () => {
      const appel = vi.mocked(enregistrerPage).mock.calls.at(-1);
      expect(appel && (appel[1] as Bloc[]).map((x) => `${x.type}:${x.texte}`)).toEqual(attendu);
    },
    { timeout: 3000 },
  );
}

beforeEach(() => vi.mocked(enregistrerPage).mockClear());

describe("the / menu", () => {
  test(
    "typed at the start of an empty paragraph it lists every type; the query filters, arrows " + "choose, Enter turns the block",
    async () => {
      const u = ouvrir([b("a", "texte")]);
      await u.click(zones()[0]);
      await u.keyboard("/");
      within(menuBlocs()!).getByText("Blocs");
      expect(options()).toHaveLength(13);
      await u.keyboard("tit");
      within(menuBlocs()!).getByText("Résultats");
      expect(options().map((o) => o.querySelector("strong")?.textContent)).toEqual(["Titre 1", "Titre 2", "Titre 3"]);
      expect(choisie().textContent).toContain("Titre 1");
      await u.keyboard("{ArrowDown}");
      expect(choisie().textContent).toContain("Titre 2");
      await u.keyboard("{ArrowUp}{ArrowUp}");
      expect(choisie().textContent).toContain("Titre 3");
      await u.keyboard("{ArrowDown}{Enter}");
      expect(menuBlocs()).toBeNull();
      expect(zones()[0].getAttribute("placeholder")).toBe("Titre 1");
      expect(zones()[0].value).toBe("");
      expect(document.activeElement).toBe(zones()[0]);
      await enregistre(["titre1:"]);
    },
  );

  test("after text, Tab picks the type and a new block follows with the cursor; the slash and its query leave the text", async () => {
    const u = ouvrir([b("a", "texte")]);
    await u.click(zones()[0]);
    await u.keyboard("Prix /cocher");
    expect(options()).toHaveLength(1);
    await u.keyboard("{Tab}");
    expect(zones().map((z) => z.value)).toEqual(["Prix ", ""]);
    expect(zones()[1].getAttribute("placeholder")).toBe("À faire");
    expect(document.activeElement).toBe(zones()[1]);
    await enregistre(["texte:Prix ", "case:"]);
  });

  test.each([
    ["Escape", "/ti{Escape}", "/ti"],
    ["a query matching nothing ended by a space", "/zz ", "/zz "],
    ["the cursor back before the slash", "a /t{ArrowLeft}{ArrowLeft}", "a /t"],
    ["a slash glued to a word", "et/", "et/"],
  ])("%s closes it or never opens it, the text left as typed", async (_cas, touches, texte) => {
    const u = ouvrir([b("a", "texte")]);
    await u.click(zones()[0]);
    await u.keyboard(touches);
    expect(menuBlocs()).toBeNull();
    expect(zones()[0].value).toBe(texte);
  });

  test("a query matching nothing says so, and Enter then splits the block as usual", async () => {
    const u = ouvrir([b("a", "texte")]);
    await u.click(zones()[0]);
    await u.keyboard("/zz");
    within(menuBlocs()!).getByText("Aucun bloc ne correspond");
    await u.keyboard("{Enter}");
    expect(menuBlocs()).toBeNull();
    expect(zones().map((z) => z.value)).toEqual(["/zz", ""]);
  });

  test("a click on a type picks it; leaving the block closes the menu shortly after", async () => {
    const u = ouvrir([b("a", "texte"), b("c", "texte", "suite")]);
    await u.click(zones()[0]);
    await u.keyboard("/");
    await u.click(within(menuBlocs()!).getByText("Citation"));
    expect(zones()[0].getAttribute("placeholder")).toBe("Citation");
    await u.keyboard("/");
    expect(menuBlocs()).not.toBeNull();
    await u.click(zones()[1]);
    await waitFor(() => expect(menuBlocs()).toBeNull());
  });

  test("“Ajouter un bloc dessous” adds a block holding “/” with its menu open", async () => {
    const u = ouvrir([b("a", "texte", "Un"), b("c", "texte", "Deux")]);
    await u.click(screen.getAllByTitle("Ajouter un bloc dessous")[0]);
    expect(zones().map((z) => z.value)).toEqual(["Un", "/", "Deux"]);
    expect(document.activeElement).toBe(zones()[1]);
    await u.keyboard("sep{Enter}");
    expect(document.querySelectorAll("hr")).toHaveLength(1);
    expect(zones().map((z) => z.value)).toEqual(["Un", "Deux"]);
    await enregistre(["texte:Un", "separateur:", "texte:Deux"]);
  });
});

describe("dragging a block by its handle", () => {
  /** Lays the block lines out 40 px high from y = 100, as the window would. */
  function placerLignes() {
    document.querySelectorAll<HTMLElement>("[data-bloc]").forEach((ligne, i) => {
      ligne.getBoundingClientRect = () => ({
        top: 100 + 40 * i,
        bottom: 140 + 40 * i,
        left: 0,
        right: 600,
        width: 600,
        height: 40,
        x: 0,
        y: 100 + 40 * i,
        toJSON: () => ({}),
      });
    });
  }
  const pointeur = (type: string, y: number) => new MouseEvent(type, { bubbles: true, clientX: 10, clientY: y, button: 0 });
  const poignees = () => screen.getAllByTitle("Glisser pour déplacer · cliquer pour le menu");

  test("the third block dragged above the first goes first, the drop line showing meanwhile, and the order is saved", async () => {
    ouvrir([b("a", "texte", "Un"), b("c", "texte", "Deux"), b("d", "titre2", "Trois")]);
    placerLignes();
    fireEvent(poignees()[2], pointeur("pointerdown", 200));
    act(() => void window.dispatchEvent(pointeur("pointermove", 150)));
    act(() => void window.dispatchEvent(pointeur("pointermove", 105)));
    const cible = document.querySelector('[data-depot="avant"]');
    expect(cible).not.toBeNull();
    expect((within(cible as HTMLElement).getByRole("textbox") as HTMLTextAreaElement).value).toBe("Un");
    act(() => void window.dispatchEvent(pointeur("pointerup", 105)));
    fireEvent.click(poignees()[2]);
    expect(screen.queryByRole("menu")).toBeNull();
    expect(zones().map((z) => z.value)).toEqual(["Trois", "Un", "Deux"]);
    expect(document.querySelector("[data-depot]")).toBeNull();
    await enregistre(["titre2:Trois", "texte:Un", "texte:Deux"]);
  });

  test("dropped below the middle of a block it goes after it; Escape while dragging leaves the order alone", async () => {
    ouvrir([b("a", "texte", "Un"), b("c", "texte", "Deux"), b("d", "texte", "Trois")]);
    placerLignes();
    fireEvent(poignees()[0], pointeur("pointerdown", 110));
    act(() => void window.dispatchEvent(pointeur("pointermove", 175)));
    act(() => void window.dispatchEvent(pointeur("pointerup", 175)));
    expect(zones().map((z) => z.value)).toEqual(["Deux", "Un", "Trois"]);
    placerLignes();
    fireEvent(poignees()[0], pointeur("pointerdown", 110));
    act(() => void window.dispatchEvent(pointeur("pointermove", 215)));
    act(() => void window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })));
    act(() => void window.dispatchEvent(pointeur("pointerup", 215)));
    expect(zones().map((z) => z.value)).toEqual(["Deux", "Un", "Trois"]);
  });

  test("a press without moving stays a click that opens the block's menu, and nothing moves", async () => {
    const u = ouvrir([b("a", "texte", "Un"), b("c", "texte", "Deux")]);
    await u.click(poignees()[1]);
    screen.getByRole("menu");
    expect(zones().map((z) => z.value)).toEqual(["Un", "Deux"]);
    expect(enregistrerPage).not.toHaveBeenCalled();
  });
});

describe("a table's block menu", () => {
  const poignee = () => screen.getByTitle("Glisser pour déplacer · cliquer pour le menu");
  const entree = (nom: string) => screen.getByRole("menuitem", { name: new RegExp(`^\\s*${nom}$`) }) as HTMLButtonElement;
  const lignesEnregistrees = async (attendu: string[][]) =>
    waitFor(() => expect((vi.mocked(enregistrerPage).mock.calls.at(-1)?.[1] as Bloc[] | undefined)?.[0].lignes).toEqual(attendu), {
      timeout: 3000,
    });

  test("the last row then the last column go, and each entry is off once one is left", async () => {
    const u = ouvrir([
      {
        id: "t",
        type: "tableau",
        texte: "",
        lignes: [
          ["Prix", "12"],
          ["Poids", "3"],
        ],
      },
    ]);
    await u.click(poignee());
    await u.click(entree("Retirer la dernière ligne"));
    await lignesEnregistrees([["Prix", "12"]]);
    await u.click(poignee());
    expect(entree("Retirer la dernière ligne").disabled).toBe(true);
    await u.click(entree("Retirer la dernière colonne"));
    await lignesEnregistrees([["Prix"]]);
    await u.click(poignee());
    expect(entree("Retirer la dernière colonne").disabled).toBe(true);
    expect(
      screen
        .getAllByRole("textbox")
        .filter((z) => z.getAttribute("aria-label")?.startsWith("Ligne "))
        .map((z) => (z as HTMLInputElement).value),
    ).toEqual(["Prix"]);
  });

  test("a block that is not a table has no such entries", async () => {
    const u = ouvrir([b("a", "texte", "Un")]);
    await u.click(poignee());
    expect(screen.queryByRole("menuitem", { name: /Retirer la dernière/ })).toBeNull();
  });
});

describe("arrows between blocks", () => {
  test(
    "up on the first line goes to the end of the text block above, skipping a separator, then " +
      "to the title; down to the start of the next",
    async () => {
      const u = ouvrir([b("a", "texte", "Bonjour"), b("s", "separateur"), b("c", "liste", "Pots\nBocaux")]);
      const [haut, bas] = zones();
      await u.click(bas);
      bas.setSelectionRange(8, 8);
      await u.keyboard("{ArrowUp}");
      expect(document.activeElement).toBe(bas);
      bas.setSelectionRange(2, 2);
      await u.keyboard("{ArrowUp}");
      expect(document.activeElement).toBe(haut);
      expect([haut.selectionStart, haut.selectionEnd]).toEqual([7, 7]);
      await u.keyboard("{ArrowUp}");
      const titre = screen.getByRole("textbox", { name: "Titre de la page" }) as HTMLTextAreaElement;
      expect(document.activeElement).toBe(titre);
      expect(titre.selectionStart).toBe(5);
      haut.focus();
      haut.setSelectionRange(3, 3);
      await u.keyboard("{ArrowDown}");
      expect(document.activeElement).toBe(bas);
      expect(bas.selectionStart).toBe(0);
      await u.keyboard("{Shift>}{ArrowUp}{/Shift}");
      expect(document.activeElement).toBe(bas);
      expect(enregistrerPage).not.toHaveBeenCalled();
    },
  );
});
