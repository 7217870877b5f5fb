// The texts the appointments page sends: the mails of an accepted or refused request and of a
// reminder, and the invoice that cashes an appointment.
import { jourIso } from "../../kit";
import type { Contact, Produit } from "../../donnees/lignes";
import { prixRdv, type RendezVous } from "./agenda";

export interface FirmeRdv {
  nom: string;
  adresse?: string | null;
  telephone?: string | null;
  tva_applicable?: boolean | null;
}

const kJour = new Intl.DateTimeFormat("fr-FR", { weekday: "long", day: "numeric", month: "long" });
const kHeure = new Intl.DateTimeFormat("fr-FR", { hour: "2-digit", minute: "2-digit" });
const kJourMois = new Intl.DateTimeFormat("fr-FR", { day: "numeric", month: "long" });

/** "mardi 3 février à 14:30". */
export const dateMail = (iso: string) => `${kJour.format(new Date(iso))} à ${kHeure.format(new Date(iso))}`;

const adresseEnLigne = (adresse: string | null | undefined) =>
  (adresse ?? "")
    .split(/\r?\n/)
    .map((l) => l.trim())
    .filter(Boolean)
    .join(", ");
const paragrapheAdresse = (f: FirmeRdv) => (adresseEnLigne(f.adresse) ? [``, `Adresse : ${adresseEnLigne(f.adresse)}`] : []);
const fin = (f: FirmeRdv) => ["", "À bientôt,", f.nom];
const service = (p: Produit | undefined) => (p ? ` (${p.nom})` : "");

export interface MailRdv {
  objet: string;
  texte: string;
}

export function mailAcceptation(r: RendezVous, nom: string, p: Produit | undefined, f: FirmeRdv): MailRdv {
  return {
    objet: `Rendez-vous confirmé : ${dateMail(r.debut)}`,
    texte: [
      `Bonjour ${nom},`,
      "",
      `Votre rendez-vous chez ${f.nom} est confirmé le ${dateMail(r.debut)}${service(p)}.`,
      ...paragrapheAdresse(f),
      ...fin(f),
    ].join("\n"),
  };
}

export function mailRefus(r: RendezVous, nom: string, f: FirmeRdv, lien: string | null): MailRdv {
  const jour = new Date(r.debut).toLocaleDateString("fr-FR", { day: "numeric", month: "short" });
  return {
    objet: `Votre demande de rendez-vous du ${jour}`,
    texte: [
      `Bonjour ${nom},`,
      "",
      `Nous ne pouvons malheureusement pas vous recevoir le ${dateMail(r.debut)}. N'hésitez pas à choisir un autre créneau${lien ? ` : ${lien}` : "."}`,
      ...fin(f),
    ].join("\n"),
  };
}

export function mailRappelRdv(r: RendezVous, nom: string, p: Produit | undefined, f: FirmeRdv): MailRdv {
  return {
    objet: `Rappel : votre rendez-vous ${dateMail(r.debut)}`,
    texte: [
      `Bonjour ${nom},`,
      "",
      `Petit rappel de votre rendez-vous chez ${f.nom} le ${dateMail(r.debut)}${service(p)}.`,
      ...paragrapheAdresse(f),
      "",
      `Un empêchement ? Répondez simplement à ce mail${f.telephone ? ` ou appelez le ${f.telephone}` : ""}.`,
      ...fin(f),
    ].join("\n"),
  };
}

/** The paid invoice that an appointment is cashed into, as the invoice form takes it. */
export function factureRdv(r: RendezVous, contact: Contact | undefined, prestations: Produit[], f: FirmeRdv, aujourdhui = new Date()) {
  const p = prestations.find((x) => x.id === r.produit_id);
  const taux = f.tva_applicable ? (p && p.tva !== null && p.tva !== undefined && p.tva !== "" ? Number(p.tva) : 20) : 0;
  const prix = prixRdv(r, prestations);
  const jour = jourIso(aujourdhui);
  return {
    contact_id: contact?.id ?? r.contact_id ?? null,
    client_nom: contact?.nom ?? "",
    client_email: contact?.email ?? "",
    client_adresse: contact?.adresse ?? "",
    objet: `${p?.nom ?? "Rendez-vous"} du ${kJourMois.format(new Date(r.debut))}`,
    lignes: [
      {
        designation: p?.nom ?? r.titre,
        quantite: 1,
        prix_ht: Math.round((prix / (1 + taux / 100)) * 100) / 100,
        tva: taux,
        produit_id: p?.id ?? null,
      },
    ],
    statut: "payee",
    payee_le: jour,
    date_emission: jour,
  };
}
