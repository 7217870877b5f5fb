// Writes to the hosted service, each announced with the window event `brenmoor-table`.
import { base } from "./base";
import { EVENEMENT_TABLE } from "./constantes";
import { valeurDe } from "./reponse";

export const RIEN_SUPPRIME = "Rien n'a été supprimé (déjà supprimé, ou tu n'as pas le droit).";
export const RIEN_MODIFIE = "Rien n'a été modifié (déjà supprimé, ou tu n'as pas le droit).";

type Ligne = Record<string, unknown>;

export function invalider(table: string): void {
  window.dispatchEvent(new CustomEvent(EVENEMENT_TABLE, { detail: table }));
}

/** Inserts one row and returns it as the service stored it. */
export async function inserer<T = Ligne>(table: string, ligne: Ligne): Promise<T> {
  const data = valeurDe(await base.from(table).insert(ligne).select().single());
  invalider(table);
  return data as T;
}

/** Updates the rows whose `colonne` equals `id`; throws when no row was changed. */
export async function modifier(table: string, id: unknown, patch: Ligne, colonne = "id"): Promise<void> {
  const data = valeurDe(await base.from(table).update(patch).eq(colonne, id).select(colonne));
  invalider(table);
  if (!data || data.length === 0) throw new Error(RIEN_MODIFIE);
}

/** Deletes the rows whose `colonne` equals `id`; throws when the service deleted none. */
export async function supprimer(table: string, id: unknown, colonne = "id"): Promise<void> {
  const reponse = await base.from(table).delete({ count: "exact" }).eq(colonne, id);
  valeurDe(reponse);
  invalider(table);
  if (reponse.count === 0) throw new Error(RIEN_SUPPRIME);
}

/** Records an activity of the firm without waiting; a failure is ignored. */
export function noterJournal(entrepriseId: string, action: string, cible = ""): void {
  base
    .from("journal")
    .insert({ entreprise_id: entrepriseId, action, cible })
    .then(
      () => {},
      () => {},
    );
}
