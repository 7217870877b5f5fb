// The write of the reminder settings.
import { base, invalider, noterJournal, valeurDe } from "../../donnees";
import { MODELE_RAPPEL, type ReglagesRappels } from "../partages/rappels/modele";

/** Stores the settings: templates equal to the model stored empty, the switch-on time kept or set. */
export async function enregistrerReglagesRappels(entrepriseId: string, avant: ReglagesRappels, f: ReglagesRappels): Promise<void> {
  const ligne = {
    entreprise_id: entrepriseId,
    actif: f.actif,
    actif_depuis: !f.actif ? null : avant.actif ? avant.actif_depuis : new Date().toISOString(),
    veille: f.veille,
    veille_heure: Math.min(21, Math.max(8, Math.round(f.veille_heure))),
    avant: f.avant,
    avant_heures: Math.min(48, Math.max(1, Math.round(f.avant_heures))),
    objet: f.objet === MODELE_RAPPEL.objet ? "" : f.objet,
    texte: f.texte === MODELE_RAPPEL.texte ? "" : f.texte,
    sms_texte: f.sms_texte === MODELE_RAPPEL.sms ? "" : f.sms_texte,
    updated_at: new Date().toISOString(),
  };
  valeurDe(await base.from("rappels_reglages").upsert(ligne, { onConflict: "entreprise_id" }), "reglages");
  invalider("rappels_reglages");
  noterJournal(entrepriseId, f.actif ? "a réglé les rappels de rendez-vous" : "a désactivé les rappels de rendez-vous");
}
