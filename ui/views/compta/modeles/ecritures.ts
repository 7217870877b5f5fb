// Saving and deleting templates. A recurring template whose next day has come is made at once by
// the service, as the finance page's preparation would, so its draft is there when the form closes.
import { appelRpc } from "../../../donnees/rpc";
import { inserer, invalider, modifier, supprimer } from "../../../donnees/ecritures";
import { jourIso } from "../../../kit/format";
import { premierJourMoisProchain, type ModeleDocument } from "../../../ventes/modeles";
import { numeroJour } from "../../../ventes/finances";

/** The row a template is stored as: a trimmed name, no recurrence for a quote, dates only with a recurrence. */
export function ligneModele(m: ModeleDocument, maintenant: Date = new Date()) {
  const type = m.type === "devis" ? "devis" : "facture";
  const recurrence = type === "facture" ? (m.recurrence ?? null) : null;
  return {
    nom: m.nom.trim(),
    type,
    contenu: m.contenu,
    recurrence,
    prochaine: recurrence ? m.prochaine || premierJourMoisProchain(maintenant) : null,
    fin: recurrence ? m.fin || null : null,
    actif: m.actif ?? true,
  };
}

export interface ModeleEnregistre {
  id: string | undefined;
  ligne: ReturnType<typeof ligneModele>;
  /** Set when the template is stored but its due invoice could not be made. */
  erreur: string | null;
}

/** Stores the template (update or insert); a failure to store it is thrown. */
export async function enregistrerModele(entrepriseId: string, m: ModeleDocument, maintenant: Date = new Date()): Promise<ModeleEnregistre> {
  const ligne = ligneModele(m, maintenant);
  if (!ligne.nom) throw new Error("Donne un nom au modèle.");
  let id = m.id;
  if (id) await modifier("factures_modeles", id, ligne);
  else id = (await inserer<{ id?: string } | null>("factures_modeles", { ...ligne, entreprise_id: entrepriseId }))?.id;
  if (ligne.recurrence && ligne.actif && ligne.prochaine && numeroJour(ligne.prochaine) <= numeroJour(jourIso(maintenant))) {
    const bilan = await appelRpc<{ erreurs?: { modele: string; erreur: string }[] }>("preparer_finances", { e: entrepriseId });
    invalider("factures");
    invalider("factures_modeles");
    const echec = bilan?.erreurs?.find((e) => e.modele === ligne.nom);
    if (echec) return { id, ligne, erreur: `Modèle enregistré, mais sa facture n'a pas pu être créée : ${echec.erreur}` };
  }
  return { id, ligne, erreur: null };
}

export async function supprimerModele(id: string): Promise<void> {
  await supprimer("factures_modeles", id);
}
