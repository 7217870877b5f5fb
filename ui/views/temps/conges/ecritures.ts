// What the leave tab writes: requests and posted absences, answers, cancellations and deletions.
import { appelRpc, base, inserer, invalider, modifier, noterJournal, supprimer, valeurDe } from "../../../donnees";
import { midiDuJour } from "../../../kit/format";
import type { Absence } from "../../../donnees/lignes";

export interface Demande {
  user_id: string;
  type: string;
  debut: string;
  fin: string;
  demi_debut: boolean;
  demi_fin: boolean;
  jours: number;
  motif: string;
}

const JOUR_COURT = new Intl.DateTimeFormat("fr-FR", { weekday: "short", day: "numeric", month: "short" });

/** An admin's absence is accepted at once; a member's waits for an answer. */
export async function poserAbsence(entrepriseId: string, admin: boolean, d: Demande): Promise<void> {
  await inserer("temps_absences", { entreprise_id: entrepriseId, ...d, motif: d.motif.trim(), statut: admin ? "acceptee" : "en_attente" });
  if (!admin) {
    noterJournal(entrepriseId, "a demandé une absence", JOUR_COURT.format(midiDuJour(d.debut)));
  }
}

export async function repondreAbsence(
  entrepriseId: string,
  absence: Absence,
  statut: "acceptee" | "refusee",
  reponse: string,
  nom: string,
): Promise<void> {
  await modifier("temps_absences", absence.id, { statut, reponse: reponse.trim() });
  noterJournal(entrepriseId, statut === "acceptee" ? "a accepté une absence" : "a refusé une absence", nom);
}

export async function annulerAbsence(absence: Absence): Promise<void> {
  await appelRpc("annuler_absence", { d: absence.id });
  invalider("temps_absences");
}

export const supprimerAbsence = (absence: Absence) => supprimer("temps_absences", absence.id);

export interface ChampsContrat {
  heures_semaine: number;
  jours_semaine: number;
  date_entree: string | null;
  cp_report: number;
}

/** Updates the person's contract in this firm, or inserts it when there is none. */
export async function enregistrerContrat(entrepriseId: string, user: string, champs: ChampsContrat): Promise<void> {
  const maj = valeurDe(
    await base.from("temps_salaries").update(champs).eq("entreprise_id", entrepriseId).eq("user_id", user).select("user_id"),
  );
  if (!maj || (maj as unknown[]).length === 0) await inserer("temps_salaries", { entreprise_id: entrepriseId, user_id: user, ...champs });
  invalider("temps_salaries");
}
