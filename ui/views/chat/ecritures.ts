// The chat's writes: rooms, messages, read marks and attachments.
import { base, deposerFichier, inserer, invalider, modifier, supprimer, valeurOu } from "../../donnees";
import type { ChatMessage, ChatSalon, PieceChat } from "../../donnees/lignes";
import { cheminPiece, lectureJusqua, prochainOrdre, type MessageAffiche } from "./regles";

/** Marks the room read up to now (or its last message when later); a failed update is skipped. */
export async function marquerLu(salonId: string, userId: string, entrepriseId: string, dernier: string | null | undefined): Promise<void> {
  const lu_le = lectureJusqua(new Date(), dernier);
  const data = valeurOu(
    await base.from("chat_lus").update({ lu_le }).eq("salon_id", salonId).eq("user_id", userId).select("salon_id"),
    undefined,
  );
  if (data === undefined) return;
  if (!data || data.length === 0) {
    await base.from("chat_lus").insert({ salon_id: salonId, user_id: userId, entreprise_id: entrepriseId, lu_le });
  }
  invalider("chat_lus");
}

export const creerSalon = (entrepriseId: string, salons: ChatSalon[], nom: string, description: string) =>
  inserer<ChatSalon>("chat_salons", { entreprise_id: entrepriseId, nom, description: description.trim(), ordre: prochainOrdre(salons) });

export const modifierSalon = (salon: ChatSalon, nom: string, description: string) =>
  modifier("chat_salons", salon.id, { nom, description: description.trim() });

export const supprimerSalon = (salon: ChatSalon) => supprimer("chat_salons", salon.id);

/** The row of a message as it is inserted: no send state, no creation time (the server's). */
export function ligneAInserer(m: MessageAffiche): Record<string, unknown> {
  const ligne: Record<string, unknown> = { ...m };
  delete ligne.envoi;
  delete ligne.created_at;
  return ligne;
}

export const envoyerMessage = (m: MessageAffiche) => inserer<ChatMessage>("chat_messages", ligneAInserer(m));

export const modifierTexte = (m: ChatMessage, texte: string) =>
  modifier("chat_messages", m.id, { texte, modifie_le: new Date().toISOString() });

export const supprimerMessage = (m: ChatMessage) => supprimer("chat_messages", m.id);

/** Uploads one attachment into the room's folder and gives its record. */
export async function deposerPiece(entrepriseId: string, salonId: string, fichier: File): Promise<PieceChat> {
  const chemin = cheminPiece(entrepriseId, salonId, fichier.name, Date.now());
  await deposerFichier(chemin, fichier);
  return { nom: fichier.name, chemin, type: fichier.type || "application/octet-stream", taille: fichier.size };
}
