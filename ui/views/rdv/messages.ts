// The texts the appointments page sends: the mails of an accepted or refused request, and the
// invoice that cashes an appointment.
import { heureParis, jourParis, texteParis } from "../../kit";
import type { Contact, Produit } from "../../donnees/lignes";
import { prixRdv, type RendezVous } from "./agenda";

export interface FirmeRdv {
  nom: string;
  adresse?: string | null;
  telephone?: string | null;
  tva_applicable?: boolean | null;
}

/** "mardi 3 février à 14:30", in Paris. */
export const dateMail = (iso: string) =>
  `${texteParis(new Date(iso), { weekday: "long", day: "numeric", month: "long" })} à ${heureParis(new Date(iso))}`;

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
  const jour = texteParis(new Date(r.debut), { day: "numeric", month: "short" });
  return {
    objet: `Votre demande de rendez-vous du ${jour}`,
    texte: [
      `Bonjour ${nom},`,
      "",
      `Nous ne pouvons malheureusement pas vous recevoir le ${dateMail(r.debut)}. N'hésitez pas à choisir un autre ` +
        `créneau${lien ? ` : ${lien}` : "."}`,
      ...fin(f),
    ].join("\n"),
  };
}

/** The paid invoice that an appointment is cashed into, as the invoice form takes it. */
export function factureRdv(r: RendezVous, contact: Contact | undefined, prestations: Produit[], f: FirmeRdv, aujourdhui = new Date()) {
  const p = prestations.find((x) => x.id === r.produit_id);
  const taux = f.tva_applicable ? (p && p.tva !== null && p.tva !== undefined && p.tva !== "" ? Number(p.tva) : 20) : 0;
  const prix = prixRdv(r, prestations);
  const jour = jourParis(aujourdhui);
  return {
    contact_id: contact?.id ?? r.contact_id ?? null,
    client_nom: contact?.nom ?? "",
    client_email: contact?.email ?? "",
    client_adresse: contact?.adresse ?? "",
    objet: `${p?.nom ?? "Rendez-vous"} du ${texteParis(new Date(r.debut), { day: "numeric", month: "long" })}`,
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
