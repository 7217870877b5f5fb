// The appointments a message announces: its calendar invitations first, else its JSON-LD booking
// data, else one date in its text; past ones and those too far ahead are left out.
import type { MailTri } from "../../donnees/typesNatifs";
import { lireIcs } from "./ics";
import { lireJsonLd } from "./jsonLd";
import { rdvDepuisTexte } from "./texte";
import type { RdvTrouve } from "./types";
import { HEURE_MS, JOUR_MS } from "./zones";

export const RDV_PAR_MESSAGE = 5;
const HORIZON_MS = 550 * JOUR_MS;

function courant(r: RdvTrouve, maintenant: Date): boolean {
  const fin = (r.fin ?? r.debut).getTime() + (r.journee ? JOUR_MS : 0);
  return fin > maintenant.getTime() - HEURE_MS && r.debut.getTime() - maintenant.getTime() < HORIZON_MS;
}

function retenus(liste: RdvTrouve[], maintenant: Date): RdvTrouve[] {
  const vus = new Set<string>();
  const gardes: RdvTrouve[] = [];
  for (const r of liste) {
    if (!(courant(r, maintenant) || r.annule)) continue;
    const cle = `${r.ics_uid ?? ""}|${r.debut.getTime()}`;
    if (vus.has(cle)) continue;
    vus.add(cle);
    gardes.push(r);
    if (gardes.length === RDV_PAR_MESSAGE) break;
  }
  return gardes;
}

export function rendezVousDuMail(mail: MailTri, maintenant: Date): RdvTrouve[] {
  const invitations = mail.calendriers.flatMap(lireIcs);
  if (invitations.length > 0) return retenus(invitations, maintenant);
  const reservations = lireJsonLd(mail.json_ld);
  if (reservations.length > 0) return retenus(reservations, maintenant);
  const lu = Date.parse(mail.date);
  const texte = rdvDepuisTexte(mail.objet, mail.texte, Number.isNaN(lu) ? maintenant.toISOString() : mail.date, maintenant);
  return texte ? retenus([texte], maintenant) : [];
}
