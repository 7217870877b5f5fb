// New documents get their number from the hosted service, which keeps numbers unique per firm and
// kind; the interface never makes one up.
import { appelRpc } from "../donnees/rpc";
import { texteErreur } from "../donnees/fichiers";
import { documentNeuf, type DocumentVente, type FirmeDocuments, type TypeDoc } from "./documents";

export interface DocumentPrepare {
  document: DocumentVente;
  /** The failure to show when no number could be had; the server then gives one at the first save. */
  erreur: string | null;
}

export async function prochainNumero(entrepriseId: string, type: TypeDoc): Promise<string> {
  const data = await appelRpc("prochain_numero", { e: entrepriseId, t: type });
  if (typeof data !== "string" || data === "") throw new Error("Le serveur n'a pas donné de numéro.");
  return data;
}

export async function preparerDocument(
  entreprise: (FirmeDocuments & { id: string }) | null,
  type: TypeDoc,
  valeurs: Record<string, unknown> = {},
): Promise<DocumentPrepare> {
  let numero = "";
  let erreur: string | null = null;
  try {
    if (!entreprise) throw new Error("Aucune entreprise ouverte.");
    numero = await prochainNumero(entreprise.id, type);
  } catch (e) {
    erreur = `Pas de numéro pour l'instant (${texteErreur(e)}) : il sera donné à l'enregistrement.`;
  }
  return { document: documentNeuf(type, numero, entreprise, valeurs), erreur };
}
