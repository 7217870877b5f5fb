// What the schedule tab writes: slots changed, added (several in one insert), removed.
import { base, invalider, modifier, supprimer, valeurDe } from "../../../donnees";
import type { NouveauCreneau } from "./horaires";

/** Adds the slots in one insert, so that a refused one leaves none of them stored. */
export async function ajouterCreneaux(entrepriseId: string, creneaux: readonly NouveauCreneau[]): Promise<void> {
  if (creneaux.length === 0) return;
  try {
    valeurDe(await base.from("temps_creneaux").insert(creneaux.map((c) => ({ entreprise_id: entrepriseId, ...c }))));
  } finally {
    invalider("temps_creneaux");
  }
}

export async function modifierCreneau(id: string, c: NouveauCreneau): Promise<void> {
  await modifier("temps_creneaux", id, { ...c });
}

export const retirerCreneau = (id: string) => supprimer("temps_creneaux", id);
