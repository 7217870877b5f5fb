// The customers page's writes: contacts, their tags, notes and saved segments. Each
// throws the service's message and announces its table.
import { base, inserer, invalider, modifier, supprimer, valeurDe } from "../../donnees";
import { RIEN_MODIFIE } from "../../donnees/ecritures";
import type { Contact, FiltreSegment, Segment } from "../../donnees/lignes";
import { etiquettesDe, nettoyerEtiquettes, ordreNouveauSegment } from "./modele";

/** The form's fields of a contact, as they are saved. */
export type ChampsContact = Pick<Contact, "type" | "nom" | "societe" | "email" | "telephone" | "adresse" | "note">;

/** Saves the contact: changes it when it exists, else creates it in the firm; gives the created contact. */
export async function enregistrerContact(contact: Contact | null, ligne: ChampsContact, entrepriseId: string): Promise<Contact | null> {
  if (contact) {
    await modifier("contacts", contact.id, ligne);
    return null;
  }
  return inserer<Contact>("contacts", { ...ligne, entreprise_id: entrepriseId });
}

export const supprimerContact = (id: string) => supprimer("contacts", id);

/** Replaces the contact's tags with the cleaned list. */
export const ecrireEtiquettes = (id: string, etiquettes: string[]) =>
  modifier("contacts", id, { etiquettes: nettoyerEtiquettes(etiquettes) });

/** Gives the tag to every contact that lacks it, in turn; the first failure stops and is thrown. */
export async function ajouterEtiquette(contacts: Contact[], etiquette: string): Promise<void> {
  try {
    for (const c of contacts) {
      const tags = etiquettesDe(c);
      if (tags.includes(etiquette)) continue;
      const data = valeurDe(
        await base
          .from("contacts")
          .update({ etiquettes: [...tags, etiquette] })
          .eq("id", c.id)
          .select("id"),
      );
      if (!data || data.length === 0) throw new Error(RIEN_MODIFIE);
    }
  } finally {
    invalider("contacts");
  }
}

export function ajouterNote(entrepriseId: string, contactId: string, auteur: string | null, texte: string): Promise<unknown> {
  return inserer("contact_notes", { entreprise_id: entrepriseId, contact_id: contactId, auteur, texte: texte.trim() });
}

export const supprimerNote = (id: string) => supprimer("contact_notes", id);

/** Saves the segment (a new one goes last); gives its id. */
export async function enregistrerSegment(
  segment: Segment | null,
  nom: string,
  filtre: FiltreSegment,
  entrepriseId: string,
): Promise<string> {
  if (segment) {
    await modifier("segments", segment.id, { nom: nom.trim(), filtre });
    return segment.id;
  }
  const cree = await inserer<Segment>("segments", { entreprise_id: entrepriseId, nom: nom.trim(), filtre, ordre: ordreNouveauSegment() });
  return cree.id;
}

export const supprimerSegment = (id: string) => supprimer("segments", id);
