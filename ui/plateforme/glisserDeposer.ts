// Files dragged onto the window from another program, as the desktop shell reports them.
import { ecouter } from "./pont";

export interface GlisserDeposer {
  type: "entree" | "survol" | "depot" | "sortie";
  chemins: string[];
}

/** Listens to drags from outside the window; returns the function that stops listening. */
export function ecouterGlisserDeposer(rappel: (evenement: GlisserDeposer) => void): () => void {
  return ecouter("glisser-deposer", (charge) => {
    const e = charge as Partial<GlisserDeposer> | null;
    if (!e || typeof e.type !== "string") return;
    rappel({ type: e.type, chemins: Array.isArray(e.chemins) ? e.chemins.filter((c) => typeof c === "string") : [] });
  });
}

/** The file name of a local path: what follows its last "\" or "/". */
export function nomDuChemin(chemin: string): string {
  return chemin.slice(Math.max(chemin.lastIndexOf("/"), chemin.lastIndexOf("\\")) + 1);
}
