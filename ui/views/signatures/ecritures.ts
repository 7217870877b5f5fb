// What the page writes: a waiting request cancelled, a request deleted with its stored files.
import { base, modifier, supprimer, valeurDe } from "../../donnees";
import { SEAU } from "../../donnees/constantes";
import type { DemandeSignature } from "../../donnees/lignes";

export const annulerDemande = (s: DemandeSignature): Promise<void> => modifier("signatures", s.id, { statut: "annule" });

/** The folder of a request's files in the bucket. */
export const dossierDemande = (s: Pick<DemandeSignature, "id" | "entreprise_id">): string => `${s.entreprise_id}/signatures/${s.id}`;

async function fichiersDeLaDemande(s: DemandeSignature): Promise<string[]> {
  const dossier = dossierDemande(s);
  const chemins = (valeurDe(await base.storage.from(SEAU).list(dossier, { limit: 1000 })) ?? [])
    .filter((o) => o.id !== null)
    .map((o) => `${dossier}/${o.name}`);
  return [...new Set([...(s.fichier ? [s.fichier] : []), ...chemins])];
}

/**
 * Removes the request's stored files, then its row. The service removes the files of a request
 * only when it would delete the request, and deletes a request only once its files are gone: a
 * refused deletion keeps both, and no file outlives its row.
 */
export async function supprimerDemande(s: DemandeSignature): Promise<void> {
  const chemins = await fichiersDeLaDemande(s);
  if (chemins.length) valeurDe(await base.storage.from(SEAU).remove(chemins));
  await supprimer("signatures", s.id);
}
