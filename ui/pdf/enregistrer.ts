// Saving a file the way every page does: save dialog, then `ecrire_fichier`, then for documents the opener.
import { commandesNatives } from "../donnees/commandesNatives";
import type { FiltreFichiers } from "../donnees/typesNatifs";

/** A default file name without the characters file systems refuse. */
export function nomFichierSur(nom: string): string {
  return nom.replace(/[\\/:*?"<>|]/g, "-");
}

export interface Enregistrement {
  nom: string;
  base64: string;
  filtre: FiltreFichiers;
  /** Opens the saved file with its program (documents meant to be looked at). */
  ouvrir?: boolean;
}

/** Resolves with the chosen path, or null when the user cancelled the dialog. */
export async function enregistrerFichier({ nom, base64, filtre, ouvrir }: Enregistrement): Promise<string | null> {
  const chemin = await commandesNatives.systeme.enregistrer({ defaultPath: nomFichierSur(nom), filters: [filtre] });
  if (!chemin) return null;
  await commandesNatives.ecrireFichier(chemin, base64);
  if (ouvrir) await commandesNatives.systeme.ouvrirChemin(chemin).catch(() => null);
  return chemin;
}
