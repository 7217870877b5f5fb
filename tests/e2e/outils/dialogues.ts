// The shell's own file dialogs (GTK) answered as a person would: a path typed into the dialog found
// by its title on the X display.
import { execFileSync } from "node:child_process";
import type { WebDriver } from "selenium-webdriver";

/** The X window of the dialog titled exactly `titre` ("Ouvrir", "Enregistrer"), or "" while none shows. */
export function fenetreDialogue(titre: string): string {
  try {
    return execFileSync("xdotool", ["search", "--onlyvisible", "--name", `^${titre}$`], { encoding: "utf8" }).trim().split("\n")[0];
  } catch {
    return "";
  }
}

/** Waits for the open dialog, types `chemin` into its location field and accepts it. */
export async function choisirFichier(d: WebDriver, chemin: string): Promise<void> {
  const fenetre = await d.wait(async () => fenetreDialogue("Ouvrir"), 15_000, "le dialogue d'ouverture ne vient pas");
  execFileSync("xdotool", ["windowfocus", "--sync", fenetre]);
  execFileSync("xdotool", ["key", "--clearmodifiers", "ctrl+l"]);
  execFileSync("xdotool", ["type", "--delay", "15", chemin]);
  // The first Return may only accept the location's completion: pressed until the dialog goes.
  for (let essai = 0; fenetreDialogue("Ouvrir"); essai += 1) {
    if (essai === 5) throw new Error("le dialogue d'ouverture ne se ferme pas");
    execFileSync("xdotool", ["key", "Return"]);
    await d.wait(async () => !fenetreDialogue("Ouvrir"), 2_000).catch(() => {});
  }
}
