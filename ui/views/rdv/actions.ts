// What the appointments page does beyond plain writes: answering an online request by mail,
// mailing a reminder, and cashing an appointment into a paid invoice.
import { base, commandesNatives, noterJournal, valeurDe } from "../../donnees";
import type { Contact, Produit } from "../../donnees/lignes";
import { formaterEuros, toast } from "../../kit";
import { prixRdv, type RendezVous } from "./agenda";
import { changerStatut, noterRappelEnvoye } from "./ecritures";
import { envoyerRappelManuel } from "../partages/rappels/envoi";
import { REFUS_MESSAGES, type ReglagesRappels } from "../partages/rappels/modele";
import { dateMail, factureRdv, mailAcceptation, mailRefus, type FirmeRdv, type MailRdv } from "./messages";

export interface ContexteRdv {
  entrepriseId: string;
  firme: FirmeRdv;
  prestations: Produit[];
  contacts: Contact[];
  /** The key of the firm's first connected mailbox, if any. */
  cleBoite: string | undefined;
}

const envoyerMail = (cle: string, a: string, m: MailRdv) =>
  commandesNatives.mail.envoyer(cle, { a: [a], cc: [], objet: m.objet, texte: m.texte, pieces: [], dossier_envoyes: null });

const contactDe = (c: ContexteRdv, r: RendezVous) => c.contacts.find((x) => x.id === r.contact_id);
/**
 * The appointment's customer, read from the service when the page's list does not hold him yet (it
 * may still be loading); a failed read leaves him unknown, as the list would.
 */
async function clientDe(c: ContexteRdv, r: RendezVous): Promise<Contact | undefined> {
  const connu = contactDe(c, r);
  if (connu || !r.contact_id) return connu;
  try {
    const lu = valeurDe(await base.from("contacts").select("*").eq("entreprise_id", c.entrepriseId).eq("id", r.contact_id).maybeSingle());
    return (lu as Contact | null) ?? undefined;
  } catch {
    return undefined;
  }
}
const prestationDe = (c: ContexteRdv, r: RendezVous) => c.prestations.find((x) => x.id === r.produit_id);
export const nomClientRdv = (contact: Contact | undefined, r: RendezVous) => contact?.nom || r.titre;

/** Accepts a request; answers the text to show. A failed mail leaves the acceptance standing. */
export async function accepterRdv(c: ContexteRdv, r: RendezVous): Promise<string> {
  await changerStatut(r.id, "confirme");
  const contact = await clientDe(c, r);
  let envoye = false;
  if (contact?.email && c.cleBoite) {
    try {
      await envoyerMail(c.cleBoite, contact.email, mailAcceptation(r, contact.nom, prestationDe(c, r), c.firme));
      envoye = true;
    } catch {
      envoye = false;
    }
  }
  noterJournal(c.entrepriseId, "a accepté le rendez-vous", `${nomClientRdv(contact, r)} · ${dateMail(r.debut)}`);
  return envoye ? `Accepté · ${contact?.nom} a reçu la confirmation par e-mail` : "Rendez-vous accepté";
}

export function questionRefus(c: ContexteRdv, r: RendezVous): string {
  const contact = contactDe(c, r);
  const suite = contact?.email && c.cleBoite ? " Un e-mail lui proposera de choisir un autre créneau." : "";
  return `Refuser la demande de ${contact?.nom || "ce client"} ?${suite}`;
}

export async function refuserRdv(c: ContexteRdv, r: RendezVous, lien: string | null): Promise<string> {
  await changerStatut(r.id, "annule");
  const contact = await clientDe(c, r);
  if (contact?.email && c.cleBoite) {
    await envoyerMail(c.cleBoite, contact.email, mailRefus(r, contact.nom, c.firme, lien)).catch(() => undefined);
  }
  return "Demande refusée";
}

/**
 * Mails a reminder by hand through the reminders' own road (its journal row, its unsubscribe foot);
 * throws the reason it cannot leave. A customer who refused messages gets none.
 */
export async function envoyerRappelRdv(c: ContexteRdv, r: RendezVous, reglages: ReglagesRappels): Promise<void> {
  const contact = await clientDe(c, r);
  if (!contact?.email) throw new Error("Ce client n'a pas d'e-mail");
  if (contact.accepte_messages === false) throw new Error(REFUS_MESSAGES);
  if (!c.cleBoite) throw new Error("Branche d'abord ta boîte mail (page Mails)");
  const issue = await envoyerRappelManuel(
    { rdv: r, contact, reglages, entreprise: { id: c.entrepriseId, nom: c.firme.nom, adresse: c.firme.adresse } },
    c.cleBoite,
  );
  if (issue === "ok") await noterRappelEnvoye(r.id).catch(() => undefined);
}

/** Marks the appointment as come (a failure is ignored) and opens its paid invoice. */
export async function encaisserRdv(c: ContexteRdv, r: RendezVous, creer: (quoi: string, donnees: unknown) => void): Promise<void> {
  if (r.statut !== "fait") await changerStatut(r.id, "fait").catch(() => undefined);
  const contact = await clientDe(c, r);
  noterJournal(c.entrepriseId, "a encaissé le rendez-vous", `${nomClientRdv(contact, r)} · ${formaterEuros(prixRdv(r, c.prestations))}`);
  creer("facture", factureRdv(r, contact, c.prestations, c.firme));
}

/** Copies the booking link, or says how to copy it by hand. */
export async function copierLien(lien: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(lien);
    toast("Lien copié");
  } catch {
    toast("Copie impossible : sélectionne le lien");
  }
}
