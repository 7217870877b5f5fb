// The shell's own dialogs (GTK file dialogs, native questions) answered as a person would: found by
// their title on the X display, a path typed in, Return pressed until they go.
import { execFileSync } from "node:child_process";
import type { WebDriver } from "selenium-webdriver";

/** The X window of the dialog titled exactly `titre` (« Ouvrir », « Enregistrer », « Vestrio »), or "" while none shows. */
export function fenetreDialogue(titre: string): string {
  try {
    return execFileSync("xdotool", ["search", "--onlyvisible", "--name", `^${titre}$`], { encoding: "utf8" })
      .trim()
      .split("\n")[0];
  } catch {
    return "";
  }
}

async function attendreDialogue(d: WebDriver, titre: string, delai: number): Promise<void> {
  const fenetre = await d.wait(async () => fenetreDialogue(titre), delai, `le dialogue « ${titre} » ne vient pas`);
  execFileSync("xdotool", ["windowfocus", "--sync", fenetre]);
}

/** Presses Return in the dialog until it goes (the first press may only accept a completion). */
export async function validerDialogue(d: WebDriver, titre: string): Promise<void> {
  for (let essai = 0; fenetreDialogue(titre); essai += 1) {
    if (essai === 5) throw new Error(`le dialogue « ${titre} » ne se ferme pas`);
    execFileSync("xdotool", ["key", "Return"]);
    await d.wait(async () => !fenetreDialogue(titre), 2_000).catch(() => {});
  }
}

/** Says yes to the native question the page asked (the window titled « Vestrio »). */
export async function confirmerDialogue(d: WebDriver, delai = 15_000): Promise<void> {
  await attendreDialogue(d, "Vestrio", delai);
  await validerDialogue(d, "Vestrio");
}

/** Waits for the open dialog, types `chemin` into its location field and accepts it. */
export async function choisirFichier(d: WebDriver, chemin: string, delai = 15_000): Promise<void> {
  await attendreDialogue(d, "Ouvrir", delai);
  execFileSync("xdotool", ["key", "--clearmodifiers", "ctrl+l"]);
  execFileSync("xdotool", ["type", "--delay", "10", chemin]);
  await validerDialogue(d, "Ouvrir");
}

/** Waits for the save dialog, types the whole path into its name field and accepts it. */
export async function enregistrerSous(d: WebDriver, chemin: string, delai = 15_000): Promise<void> {
  await attendreDialogue(d, "Enregistrer", delai);
  execFileSync("xdotool", ["key", "--clearmodifiers", "ctrl+a"]);
  execFileSync("xdotool", ["type", "--delay", "10", chemin]);
  await validerDialogue(d, "Enregistrer");
}
