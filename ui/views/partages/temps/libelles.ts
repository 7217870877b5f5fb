// The text a failure's toast shows on the time page and the expense reports.
import { texteErreur } from "../../../donnees";

/** The message of a failure, without what precedes a first "ERROR:" of a database function. */
export function messageEchec(erreur: unknown): string {
  const texte = texteErreur(erreur);
  const i = texte.indexOf("ERROR:");
  return i < 0 ? texte : texte.slice(i + "ERROR:".length).trimStart();
}
