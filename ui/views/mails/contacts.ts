// The firm's contacts as the mail page sees them: who among the senders is a customer, and how a
// contact is summed up in a line.
import { formaterEuros } from "../../kit";
import type { Contact } from "../../donnees/lignes";
import { deLaBoutique } from "../partages/contacts";

export type ContactsParAdresse = Map<string, Contact>;

export function contactsParAdresse(contacts: Contact[]): ContactsParAdresse {
  const carte: ContactsParAdresse = new Map();
  for (const c of contacts) {
    const cle = c.email?.trim().toLowerCase();
    if (cle && !carte.has(cle)) carte.set(cle, c);
  }
  return carte;
}

export function contactDe(carte: ContactsParAdresse, adresse: string): Contact | null {
  return carte.get(adresse.trim().toLowerCase()) ?? null;
}

export function natureContact(c: Contact): string {
  if (c.type === "client") return deLaBoutique(c) ? "Client boutique" : "Client";
  if (c.type === "fournisseur") return "Fournisseur";
  return "Partenaire";
}

function achats(c: Contact): string | null {
  const b = c.infos_boutique;
  if (!b || b.commandes === null || b.commandes === undefined) return null;
  return `${b.commandes} commandes · ${formaterEuros(b.depense ?? 0)}`;
}

/** The line of the contact card of the reading pane. */
export function resumeContact(c: Contact): string {
  const achat = achats(c);
  const morceaux = [c.societe || c.nom, c.telephone, achat && `${achat} dépensés`, c.note].filter((x): x is string => Boolean(x));
  return morceaux.length > 0 ? morceaux.join(" · ") : (c.email ?? "");
}

/** The detail of a customer in the overview: shop figures, else the phone or the e-mail. */
export function detailContact(c: Contact): string {
  return achats(c) ?? c.telephone ?? c.email ?? "";
}
