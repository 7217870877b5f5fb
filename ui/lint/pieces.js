// The rooms of the interface and the arrows between them, as one ESLint rule: an import is refused
// when it leaves its room for a room it may not use, or when a page module reaches into another
// page's folder past the modules the pages share. The tables themselves are in eslint.config.js.
import path from "node:path";

const EXTENSIONS = /\.(tsx?|jsx?|mjs)$/;

/** A path of the interface, from its folder and without extension or final "/index": "views/contacts/modele". */
function cheminInterface(racine, fichier) {
  const relatif = path.relative(racine, fichier).split(path.sep).join("/");
  return relatif.replace(EXTENSIONS, "").replace(/\/index$/, "");
}

function correspond(chemin, motif) {
  return motif.endsWith("/**") ? chemin === motif.slice(0, -3) || chemin.startsWith(motif.slice(0, -2)) : chemin === motif;
}

/** The page a module of views/ belongs to: its folder, or for a page file its folder's name. */
function pageDe(chemin, options) {
  const parties = chemin.split("/");
  if (parties[0] !== "views" || parties.length < 2) return null;
  const nom =
    parties.length === 2 ? (options.dossiersDesPages[parties[1]] ?? parties[1].charAt(0).toLowerCase() + parties[1].slice(1)) : parties[1];
  return options.familles[nom] ?? nom;
}

export const sens = {
  meta: {
    type: "problem",
    docs: { description: "keeps the rooms of the interface and the arrows between them" },
    schema: [{ type: "object" }],
    messages: {
      piece: "{{source}}/ n'importe pas {{cible}}/ : ses flèches vont vers {{permises}} (ARCHITECTURE.md).",
      page:
        "Une page n'entre pas dans le dossier d'une autre ({{cible}}) : seuls les modules partagés " +
        "que liste ARCHITECTURE.md s'importent d'une page à l'autre.",
    },
  },
  create(contexte) {
    const options = contexte.options[0];
    const racine = options.racine;
    const source = cheminInterface(racine, contexte.filename);
    const pieceSource = source.split("/")[0];
    const permises = options.pieces[pieceSource];
    const pageSource = pageDe(source, options);

    function verifier(noeud) {
      const texte = noeud.source && typeof noeud.source.value === "string" ? noeud.source.value : null;
      if (!texte || !texte.startsWith(".")) return;
      const cible = cheminInterface(racine, path.resolve(path.dirname(contexte.filename), texte));
      const pieceCible = cible.split("/")[0];
      if (permises && pieceCible !== pieceSource && options.pieces[pieceCible] && !permises.includes(pieceCible)) {
        contexte.report({
          node: noeud.source,
          messageId: "piece",
          data: { source: pieceSource, cible: pieceCible, permises: permises.join(", ") || "rien" },
        });
        return;
      }
      const pageCible = pageDe(cible, options);
      if (pageSource && pageCible && pageSource !== pageCible && !options.partages.some((m) => correspond(cible, m))) {
        contexte.report({ node: noeud.source, messageId: "page", data: { cible } });
      }
    }

    return {
      ImportDeclaration: verifier,
      ExportNamedDeclaration: verifier,
      ExportAllDeclaration: verifier,
      ImportExpression: verifier,
    };
  },
};

export default { rules: { sens } };
