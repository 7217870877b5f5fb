import { describe, expect, test } from "vitest";
import { ERREUR_SANS_TEXTE, libelleEtape, lireErreur, lireLigne } from "./flux";

describe("le libellé d'une étape", () => {
  test.each([
    ["Bash", { description: "Redimensionne les images", command: "convert" }, "Redimensionne les images"],
    ["Bash", { command: "ls" }, "Prépare les fichiers"],
    ["Bash", { description: 12 }, "Prépare les fichiers"],
    ["WebSearch", { query: "concert Lyon décembre" }, "Cherche sur le web : concert Lyon décembre"],
    ["WebFetch", { url: "https://www.pelvarin.fr/tarifs" }, "Lit pelvarin.fr"],
    ["WebFetch", { url: "https://blog.exemple.test/a" }, "Lit blog.exemple.test"],
    ["WebFetch", { url: "pas une adresse" }, "Lit une page web"],
    ["WebFetch", {}, "Lit une page web"],
    ["Read", { file_path: "/m/.claude/skills/post-reseaux/SKILL.md" }, "Lit SKILL.md"],
    ["Write", { file_path: "C:\\m\\sorties\\legende.txt" }, "Écrit legende.txt"],
    ["Edit", { file_path: "/m/sorties/legende.txt" }, "Retouche legende.txt"],
    ["Skill", { skill: "post-reseaux" }, "Suit le style post-reseaux"],
    ["Skill", { command: "brenmoor-video" }, "Suit le style brenmoor-video"],
    ["Glob", { pattern: "**/*.png" }, "Cherche dans les fichiers"],
    ["Grep", { pattern: "prix" }, "Cherche dans les fichiers"],
    ["TodoWrite", { todos: [] }, null],
    ["NotebookEdit", {}, "NotebookEdit"],
    ["Read", null, "Lit "],
  ])("%s %j", (outil, entree, attendu) => {
    expect(libelleEtape(outil, entree)).toBe(attendu);
  });
});

const assistant = (...content: unknown[]) => JSON.stringify({ type: "assistant", session_id: "s-1", message: { content } });

describe("une ligne du flux du moteur", () => {
  test.each([
    ["une ligne qui n'est pas du JSON", "Chargement…", { session: null, bulles: [] }],
    ["du JSON qui n'est pas un objet", "[1,2]", { session: null, bulles: [] }],
    ["le début de session", JSON.stringify({ type: "system", subtype: "init", session_id: "s-1" }), { session: "s-1", bulles: [] }],
    [
      "un message : texte, outil, texte vide, outil sans étape, dans l'ordre",
      assistant(
        { type: "text", text: "  Je lis ton style.  " },
        { type: "tool_use", name: "Read", input: { file_path: "/m/SKILL.md" } },
        { type: "text", text: "   " },
        { type: "tool_use", name: "TodoWrite", input: {} },
        { type: "tool_use", name: "Bash", input: { description: "Fabrique les images" } },
      ),
      {
        session: "s-1",
        bulles: [
          { type: "claude", texte: "Je lis ton style." },
          { type: "etape", texte: "Lit SKILL.md" },
          { type: "etape", texte: "Fabrique les images" },
        ],
      },
    ],
    [
      "un résultat réussi n'ajoute rien",
      JSON.stringify({ type: "result", is_error: false, result: "Fini", session_id: "s-1" }),
      { session: "s-1", bulles: [] },
    ],
    [
      "un résultat en erreur, avec son texte",
      JSON.stringify({ type: "result", is_error: true, result: "Limite atteinte" }),
      { session: null, bulles: [{ type: "erreur", texte: "Limite atteinte" }] },
    ],
    [
      "un résultat en erreur sans texte",
      JSON.stringify({ type: "result", is_error: true, result: "" }),
      { session: null, bulles: [{ type: "erreur", texte: ERREUR_SANS_TEXTE }] },
    ],
    [
      "un message sans contenu lisible",
      JSON.stringify({ type: "assistant", message: { content: "texte" } }),
      { session: null, bulles: [] },
    ],
  ])("%s", (_cas, ligne, attendu) => {
    expect(lireLigne(ligne)).toEqual(attendu);
  });
});

describe("une ligne d'erreur du moteur", () => {
  test.each([
    ["Error: rate limit", true],
    ["Erreur de lecture", true],
    ["Usage limit reached", true],
    ["Please run /login", true],
    ["OAuth token expired", true],
    ["Chargement des outils…", false],
    ["", false],
  ])("%j", (ligne, montree) => {
    expect(lireErreur(ligne)).toEqual(montree ? { type: "erreur", texte: ligne } : null);
  });
});
