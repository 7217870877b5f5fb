// A yes-or-no question in a native box, awaited by the pages instead of the window's own confirm.
import { commandesNatives } from "../donnees/commandesNatives";

export async function confirmer(question: string): Promise<boolean> {
  try {
    const reponse = await commandesNatives.systeme.message({
      message: question,
      title: "Vestrio",
      kind: "warning",
      buttons: { ok: "Oui", cancel: "Annuler" },
    });
    return reponse === true;
  } catch {
    // the shell replaces the window's confirm by its own asynchronous box
    // eslint-disable-next-line no-restricted-properties
    return Boolean(await Promise.resolve(window.confirm(question)));
  }
}
