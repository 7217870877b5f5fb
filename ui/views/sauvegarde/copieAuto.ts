// The weekly copy: at most one a week per firm and computer, into the firm's backups folder, the
// last four kept. The switch lives in this computer's storage.
import { commandesNatives, texteErreur } from "../../donnees";
import { dansLeBureau } from "../../plateforme/pont";
import { ecrireStockage, lireStockage } from "../../plateforme/stockageLocal";
import { sauvegarderTout, type EntrepriseSauvegardee, type Progres, type ResultatSauvegarde } from "./sauvegarder";

export const PREFIXE_AUTO = "Auto-";
export const INTERVALLE_AUTO = 604_800;
export const COPIES_GARDEES = 4;
export const DELAI_PREMIERE = 20_000;

const cle = (entrepriseId: string) => `vestrio-sauvegarde-auto:${entrepriseId}`;

export function copieActivee(entrepriseId: string): boolean {
  return lireStockage(cle(entrepriseId)) === "oui";
}

export function activerCopie(entrepriseId: string, oui: boolean): void {
  ecrireStockage(cle(entrepriseId), oui ? "oui" : "non");
}

let enCours = false;

/** Makes the weekly copy when the last one is a week old or more; null when nothing was done. */
export async function copieAutomatique(
  entreprise: EntrepriseSauvegardee,
  maintenant: () => number = () => Date.now() / 1000,
): Promise<ResultatSauvegarde | null> {
  if (enCours || !dansLeBureau() || !copieActivee(entreprise.id)) return null;
  enCours = true;
  try {
    const locales = await commandesNatives.sauvegarde.locales(entreprise.slug);
    const derniere = locales.find((s) => s.nom.startsWith(PREFIXE_AUTO));
    if (derniere && maintenant() - derniere.date < INTERVALLE_AUTO) return null;
    const resultat = await sauvegarderTout(entreprise, { auto: true });
    await commandesNatives.sauvegarde.ranger(entreprise.slug, PREFIXE_AUTO, COPIES_GARDEES).catch((e: unknown) => {
      throw Object.assign(
        new Error(`La copie est faite (${resultat.nom}), mais les anciennes copies n'ont pas pu être effacées : ${texteErreur(e)}`),
        { copieFaite: true },
      );
    });
    return resultat;
  } finally {
    enCours = false;
  }
}

/** What the toast says when the weekly copy threw: a copy made whose pruning failed says only that. */
export function texteEchecCopie(e: unknown): string {
  if (e instanceof Error && (e as Error & { copieFaite?: boolean }).copieFaite) return e.message;
  return `La copie automatique n'a pas pu se faire : ${texteErreur(e)}`;
}

/** The copy made now, whatever the date of the last one; pruning errors are ignored. */
export async function copieMaintenant(entreprise: EntrepriseSauvegardee, progres: (p: Progres) => void): Promise<ResultatSauvegarde> {
  const resultat = await sauvegarderTout(entreprise, { auto: true, progres });
  await commandesNatives.sauvegarde.ranger(entreprise.slug, PREFIXE_AUTO, COPIES_GARDEES).catch(() => null);
  return resultat;
}
