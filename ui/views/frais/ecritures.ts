// What the expense page writes: the author's notes and receipts, and the hosted functions that
// validate, refuse, reimburse and undo.
import { appelRpc, base, deposerFichier, inserer, invalider, modifier, retirerFichier, supprimer, valeurDe } from "../../donnees";
import { commandesNatives } from "../../donnees/commandesNatives";
import { extensionDe } from "../../donnees/fichiers";
import type { NoteFrais } from "../../donnees/lignes";

export const TAILLE_MAX_TICKET = 10 * 1024 * 1024;
export const TICKET_TROP_LOURD = "Ticket trop lourd : 10 Mo au plus.";
export const FILTRE_TICKET = { name: "Ticket", extensions: ["png", "jpg", "jpeg", "heic", "webp", "pdf"] };

async function appelFrais<T>(fonction: string, args: Record<string, unknown>): Promise<T> {
  const r = await appelRpc<T>(fonction, args);
  invalider("notes_frais");
  invalider("depenses");
  return r;
}

export const validerNotes = (ids: string[]) => appelFrais<number>("frais_valider", { ids });
export const refuserNote = (id: string, motif: string) => appelFrais<void>("frais_refuser", { id_note: id, motif });
export const rembourserNotes = (ids: string[], le: string, moyen: string) => appelFrais<number>("frais_rembourser", { ids, le, moyen });
export const annulerNote = (id: string) => appelFrais<void>("frais_annuler", { id_note: id });

export interface ApercuKm {
  montant: number;
  libelle: string;
  cumul_avant: number;
}

export const apercuKm = (e: string, jour: string, distance: number, chevaux: number, elec: boolean, note: string | null) =>
  appelRpc<ApercuKm>("frais_apercu_km", { e, jour, distance, chevaux, elec, note });

/** Lets the author pick a receipt, checks its size and files it in his own folder; null when cancelled. */
export async function deposerTicket(entrepriseId: string, userId: string): Promise<string | null> {
  const choisi = await commandesNatives.systeme.choisir({ filters: [FILTRE_TICKET] });
  const chemin = Array.isArray(choisi) ? choisi[0] : choisi;
  if (typeof chemin !== "string" || !chemin) return null;
  const fichier = await commandesNatives.lireFichier(chemin);
  if (fichier.size > TAILLE_MAX_TICKET) throw new Error(TICKET_TROP_LOURD);
  const extension = extensionDe(chemin, "jpg");
  const contenu = extension === "pdf" ? new Blob([fichier], { type: "application/pdf" }) : fichier;
  return deposerFichier(`${entrepriseId}/frais/${userId}/${Date.now()}.${extension}`, contenu);
}

export type ChampsNote = Omit<
  NoteFrais,
  | "id"
  | "entreprise_id"
  | "user_id"
  | "envoyee_le"
  | "refus_motif"
  | "traitee_par"
  | "traitee_le"
  | "rembourse_le"
  | "rembourse_moyen"
  | "bareme"
  | "depense_id"
  | "created_at"
>;

export async function enregistrerNote(entrepriseId: string, existante: NoteFrais | null, champs: ChampsNote): Promise<void> {
  if (existante) await modifier("notes_frais", existante.id, champs);
  else await inserer("notes_frais", { entreprise_id: entrepriseId, ...champs });
}

export const envoyerNote = (note: NoteFrais) => modifier("notes_frais", note.id, { statut: "envoyee" });

export async function supprimerNote(note: NoteFrais): Promise<void> {
  await supprimer("notes_frais", note.id);
  if (note.justificatif) void retirerFichier(note.justificatif).catch(() => {});
}

/** The members besides the admins who validate and reimburse the notes. */
export async function enregistrerValideurs(entrepriseId: string, valideurs: string[]): Promise<void> {
  valeurDe(
    await base
      .from("frais_reglages")
      .upsert({ entreprise_id: entrepriseId, valideurs, updated_at: new Date().toISOString() }, { onConflict: "entreprise_id" }),
    "reglages",
  );
  invalider("frais_reglages");
}
