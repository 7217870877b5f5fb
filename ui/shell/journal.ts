// Unexpected failures of the interface, recorded in the native error journal.
import { commandesNatives } from "../donnees/commandesNatives";

export type LieuErreur = "erreur" | "promesse" | "écran";

function enErreur(erreur: unknown): Error {
  if (erreur instanceof Error) return erreur;
  const message =
    erreur && typeof erreur === "object" && "message" in erreur ? String((erreur as { message: unknown }).message) : String(erreur);
  return new Error(message);
}

/** Journals any thrown value for the place `ou`, without waiting; returns the error object used. */
export function journaliserErreur(erreur: unknown, ou: LieuErreur): Error {
  const objet = enErreur(erreur);
  const texte = `${ou} · ${objet.message}\n${objet.stack ?? ""}`;
  try {
    commandesNatives.journalErreur(texte).catch(() => {});
  } catch {
    // journaling never raises a second error
  }
  return objet;
}

let ecoute = false;

/** Sends uncaught errors and unhandled rejections to the journal; calling it again does nothing. */
export function ecouterErreurs(): void {
  if (ecoute) return;
  ecoute = true;
  window.addEventListener("error", (e) => {
    journaliserErreur(e.error ?? e.message, "erreur");
  });
  window.addEventListener("unhandledrejection", (e) => {
    journaliserErreur(e.reason, "promesse");
  });
}
