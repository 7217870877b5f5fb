// Reading the engine's streamed lines: each JSON line of its output may carry the session, the text it
// writes, the tools it uses (shown as plain French steps) or the error it ended on.
import { nomFichier } from "../../donnees";

export type TypeBulle = "moi" | "claude" | "etape" | "erreur";

export interface Bulle {
  type: TypeBulle;
  texte: string;
  images?: string[];
}

export const ERREUR_SANS_TEXTE = "La création s'est arrêtée sur une erreur.";

function texteDe(entree: Record<string, unknown>, cle: string): string | null {
  const v = entree[cle];
  return typeof v === "string" ? v : null;
}

function hoteLisible(url: string | null): string | null {
  if (url === null) return null;
  try {
    const hote = new URL(url).hostname;
    if (!hote) return null;
    const [premier, ...reste] = hote.split(".");
    return premier === "www" && reste.length ? reste.join(".") : hote;
  } catch {
    return null;
  }
}

/** The step a tool use shows, or null for a tool that shows none. */
export function libelleEtape(outil: string, entree: unknown): string | null {
  const e = entree && typeof entree === "object" ? (entree as Record<string, unknown>) : {};
  const fichier = () => nomFichier(texteDe(e, "file_path") ?? "");
  switch (outil) {
    case "Bash":
      return texteDe(e, "description") || "Prépare les fichiers";
    case "WebSearch":
      return `Cherche sur le web : ${texteDe(e, "query") ?? ""}`;
    case "WebFetch": {
      const hote = hoteLisible(texteDe(e, "url"));
      return hote ? `Lit ${hote}` : "Lit une page web";
    }
    case "Read":
      return `Lit ${fichier()}`;
    case "Write":
      return `Écrit ${fichier()}`;
    case "Edit":
      return `Retouche ${fichier()}`;
    case "Skill":
      return `Suit le style ${texteDe(e, "skill") ?? texteDe(e, "command") ?? ""}`;
    case "Glob":
    case "Grep":
      return "Cherche dans les fichiers";
    case "TodoWrite":
      return null;
    default:
      return outil;
  }
}

export interface LectureLigne {
  session: string | null;
  bulles: Bulle[];
}

/** What one line of the engine's output adds; a line that is not JSON adds nothing. */
export function lireLigne(ligne: string): LectureLigne {
  let valeur: unknown;
  try {
    valeur = JSON.parse(ligne);
  } catch {
    return { session: null, bulles: [] };
  }
  if (!valeur || typeof valeur !== "object" || Array.isArray(valeur)) return { session: null, bulles: [] };
  const v = valeur as Record<string, unknown>;
  const session = texteDe(v, "session_id");
  const bulles: Bulle[] = [];
  if (v.type === "assistant") {
    const message = v.message && typeof v.message === "object" ? (v.message as Record<string, unknown>) : {};
    const contenu = Array.isArray(message.content) ? message.content : [];
    for (const item of contenu) {
      if (!item || typeof item !== "object") continue;
      const i = item as Record<string, unknown>;
      if (i.type === "tool_use") {
        const etape = libelleEtape(String(i.name ?? ""), i.input);
        if (etape) bulles.push({ type: "etape", texte: etape });
      } else {
        const texte = texteDe(i, "text")?.trim();
        if (texte) bulles.push({ type: "claude", texte });
      }
    }
  } else if (v.type === "result" && v.is_error === true) {
    bulles.push({ type: "erreur", texte: texteDe(v, "result") || ERREUR_SANS_TEXTE });
  }
  return { session, bulles };
}

const ERREUR_NOTABLE = /error|erreur|limit|login|auth/i;

/** An error line of the engine worth showing, or null. */
export function lireErreur(ligne: string): Bulle | null {
  return ERREUR_NOTABLE.test(ligne) ? { type: "erreur", texte: ligne } : null;
}
