// Appointment reminders: the settings and their defaults, the reminder texts with their answer and
// unsubscribe links, the SMS address, and the reminder state of one appointment.
import { ADRESSE_SERVICE } from "../../../parametres";
import { dateCourteParis, decalerJourIso, heureParis, instantParis, jourParis, type Ton } from "../../../kit";
import type { Contact, EnvoiRappel, RendezVous, TypeRappel } from "../../../donnees/lignes";

export interface ReglagesRappels {
  actif: boolean;
  actif_depuis: string | null;
  veille: boolean;
  veille_heure: number;
  avant: boolean;
  avant_heures: number;
  objet: string;
  texte: string;
  sms_texte: string;
  sms_fournisseur: string;
  updated_at?: string;
}

export const DEFAUTS_RAPPELS: ReglagesRappels = {
  actif: false,
  actif_depuis: null,
  veille: true,
  veille_heure: 18,
  avant: false,
  avant_heures: 2,
  objet: "",
  texte: "",
  sms_texte: "",
  sms_fournisseur: "",
};

export const MODELE_RAPPEL = {
  objet: "Rappel : votre rendez-vous le {date} à {heure}",
  texte: [
    "Bonjour {prenom},",
    "",
    "Petit rappel : vous avez rendez-vous chez {entreprise} le {date} à {heure}.",
    "Adresse : {lieu}",
    "",
    "Vous venez ? Dites-le-nous en un clic :",
    "{liens}",
    "",
    "À bientôt,",
    "{entreprise}",
  ].join("\n"),
  sms: "{entreprise} : rappel de votre rendez-vous le {date} à {heure}.\n{liens}",
};

export const TYPES_RAPPEL: Record<TypeRappel, string> = {
  veille: "Rappel de la veille",
  avant: "Rappel avant le rendez-vous",
  manuel: "Rappel envoyé à la main",
  reponse: "Réponse du client",
};
export const CANAUX_RAPPEL: Record<string, string> = { mail: "E-mail", sms: "SMS", lien: "Lien du message" };
export const STATUTS_RAPPEL: Record<string, { nom: string; ton?: Ton }> = {
  a_envoyer: { nom: "À envoyer" },
  en_cours: { nom: "En cours" },
  envoye: { nom: "Envoyé" },
  prepare: { nom: "SMS préparé" },
  echec: { nom: "Échec", ton: "rouge" },
  expire: { nom: "Pas parti", ton: "rouge" },
  ignore: { nom: "Non envoyé" },
  annule: { nom: "Annulé" },
};

export interface ContactRappel extends Pick<Contact, "id" | "nom" | "societe" | "email" | "telephone" | "accepte_messages"> {
  jeton_messages?: string | null;
}

/** Why nothing is sent to a customer who refused messages. */
export const REFUS_MESSAGES = "Ce client a demandé à ne plus recevoir de messages : appelle-le plutôt.";

export interface FirmeRappel {
  id?: string;
  nom: string;
  adresse?: string | null;
}

/** The answer link of a reminder; the token goes in as it is. */
export const lienRdv = (jeton: string, reponse?: "oui" | "non") =>
  `${ADRESSE_SERVICE}/functions/v1/rdv?t=${jeton}${reponse ? `&r=${reponse}` : ""}`;
export const lienDesinscription = (c: Pick<ContactRappel, "jeton_messages">) =>
  `${ADRESSE_SERVICE}/functions/v1/desinscription?t=${c.jeton_messages ?? ""}`;

export function nomClient(c: Partial<ContactRappel> | null | undefined): string {
  if (!c) return "Client";
  return c.nom || c.societe || c.email || "Sans nom";
}

const TITRES = /^(m\.|mme|mlle|mr|famille|dr)(?=$|[\s.,;:!?'’-])/i;

export function prenomDe(nom: string): string {
  const n = nom.trim();
  if (!/\s/.test(n) || TITRES.test(n)) return n;
  return n.split(/\s+/)[0];
}

const JOUR = new Intl.DateTimeFormat("fr-FR", { weekday: "long", day: "numeric", month: "long", timeZone: "Europe/Paris" });
const HEURES = new Intl.DateTimeFormat("fr-FR", { hour: "numeric", minute: "2-digit", hourCycle: "h23", timeZone: "Europe/Paris" });

export const jourTexte = (d: string | Date) => JOUR.format(new Date(d));

export function heureTexte(d: string | Date): string {
  const parties = HEURES.formatToParts(new Date(d));
  const h = Number(parties.find((p) => p.type === "hour")?.value ?? 0);
  const m = parties.find((p) => p.type === "minute")?.value ?? "00";
  return m === "00" ? `${h} h` : `${h} h ${m}`;
}

export const jourEtHeure = (d: string) => `${dateCourteParis(new Date(d))} · ${heureTexte(d)}`;

const adresseEnLigne = (t: string | null | undefined) =>
  (t ?? "")
    .split(/\r?\n/)
    .map((l) => l.trim())
    .filter(Boolean)
    .join(", ")
    .trim();

interface Donnees {
  rdv: Pick<RendezVous, "debut" | "lieu" | "rappel_jeton">;
  client: Partial<ContactRappel> | null | undefined;
  entreprise: FirmeRappel;
}

export function remplirRappel(modele: string, { rdv, client, entreprise }: Donnees, liensVoulus = true): string {
  const lieu = (rdv.lieu ?? "").trim() || adresseEnLigne(entreprise.adresse);
  const liens = rdv.rappel_jeton
    ? `Je confirme : ${lienRdv(rdv.rappel_jeton, "oui")}\nJe dois annuler : ${lienRdv(rdv.rappel_jeton, "non")}`
    : "";
  let texte = lieu
    ? modele
    : modele
        .split("\n")
        .filter((l) => !l.includes("{lieu}"))
        .join("\n");
  if (liensVoulus && liens && !texte.includes("{liens}")) texte += "\n\n{liens}";
  texte = texte
    .replaceAll("{prenom}", prenomDe(nomClient(client)))
    .replaceAll("{date}", jourTexte(rdv.debut))
    .replaceAll("{heure}", heureTexte(rdv.debut))
    .replaceAll("{lieu}", lieu)
    .replaceAll("{entreprise}", entreprise.nom)
    .replaceAll("{liens}", liensVoulus ? liens : "");
  return texte.replace(/\n{3,}/g, "\n\n").trim();
}

export function piedRappel(client: Partial<ContactRappel> | null | undefined, entreprise: FirmeRappel): string {
  const adresse = adresseEnLigne(entreprise.adresse);
  const desinscription = client?.jeton_messages ? `\nPour ne plus recevoir nos messages : ${lienDesinscription(client)}` : "";
  return `\n\n—\n${entreprise.nom}${adresse ? ` · ${adresse}` : ""}${desinscription}`;
}

export function messageMail(
  r: Pick<ReglagesRappels, "objet" | "texte">,
  rdv: Donnees["rdv"],
  client: Donnees["client"],
  entreprise: FirmeRappel,
) {
  const d = { rdv, client, entreprise };
  return {
    objet: remplirRappel(r.objet || MODELE_RAPPEL.objet, d, false),
    texte: remplirRappel(r.texte || MODELE_RAPPEL.texte, d) + piedRappel(client, entreprise),
  };
}

export const messageSms = (
  r: Pick<ReglagesRappels, "sms_texte">,
  rdv: Donnees["rdv"],
  client: Donnees["client"],
  entreprise: FirmeRappel,
) => remplirRappel(r.sms_texte || MODELE_RAPPEL.sms, { rdv, client, entreprise });

export function telephoneInternational(tel: string): string {
  const t = tel.replace(/[^\d+]/g, "");
  return /^0[67]\d{8}$/.test(t) ? `+33${t.slice(1)}` : t;
}

export const estPortable = (tel: string | null | undefined) => /^(\+33|0)[67]\d{8}$/.test((tel ?? "").replace(/[^\d+]/g, ""));

/** Nothing leaves at night: a moment between 22 h and 7 h Paris waits for the next 7 h, as the service does. */
export function horsNuit(t: Date): Date {
  const heure = Number(heureParis(t).slice(0, 2));
  if (heure >= 22) return instantParis(decalerJourIso(jourParis(t), 1), 7);
  if (heure < 7) return instantParis(jourParis(t), 7);
  return t;
}

/** When the next automatic reminder leaves, as a text ("demain à 18 h"), or empty: on the service's clock, Paris. */
export function prochainRappel(rdv: Pick<RendezVous, "debut">, r: ReglagesRappels, maintenant = new Date()): string {
  const debut = new Date(rdv.debut);
  const candidats: Date[] = [];
  if (r.veille) {
    const v = instantParis(decalerJourIso(jourParis(debut), -1), r.veille_heure);
    if (v.getTime() > maintenant.getTime() - 4 * 3_600_000) candidats.push(v);
  }
  if (r.avant) candidats.push(horsNuit(new Date(debut.getTime() - r.avant_heures * 3_600_000)));
  const prochain = candidats.filter((c) => c < debut).sort((a, b) => a.getTime() - b.getTime())[0];
  if (!prochain) return "";
  const jour = jourParis(prochain);
  const texte =
    jour === jourParis(maintenant)
      ? "aujourd'hui"
      : jour === jourParis(new Date(maintenant.getTime() + 86_400_000))
        ? "demain"
        : `le ${dateCourteParis(prochain)}`;
  return `${texte} à ${heureTexte(prochain)}`;
}

export type EtatRappelId = "reponse_oui" | "reponse_non" | "envoye" | "attente" | "echec" | "bloque" | "aucun" | "prevu";
export interface EtatRappel {
  id: EtatRappelId;
  texte: string;
  ton?: Ton;
}

/** The reminder state of an appointment; `lignes` are its rows, newest first. */
export function etatRappel(
  rdv: Pick<RendezVous, "debut" | "statut" | "rappel_reponse" | "repetition">,
  lignes: EnvoiRappel[],
  reglages: ReglagesRappels | null,
  contact: Partial<ContactRappel> | null | undefined,
  maintenant = new Date(),
): EtatRappel {
  const dernier = lignes.find((l) => l.type !== "reponse" && (l.statut === "envoye" || l.statut === "prepare"));
  const description = dernier
    ? `${dernier.canal === "sms" ? "SMS préparé" : "Rappel envoyé"} le ` +
      `${dateCourteParis(new Date(dernier.envoye_le ?? dernier.created_at))}`
    : "";
  const avec = (t: string) => [description, t].filter(Boolean).join(" · ");
  if (rdv.rappel_reponse === "confirme") return { id: "reponse_oui", texte: avec("Confirmé par le client") };
  if (rdv.rappel_reponse === "annule") return { id: "reponse_non", texte: avec("Annulé par le client") };
  if (dernier) return { id: "envoye", texte: `${description} · pas encore de réponse` };
  if (lignes.some((l) => l.statut === "a_envoyer" || l.statut === "en_cours")) {
    return { id: "attente", texte: "Rappel prêt : il part dès que Vestrio est ouvert avec la boîte mail" };
  }
  const rate = lignes.find((l) => l.statut === "echec" || l.statut === "expire");
  if (rate) {
    const base = rate.statut === "expire" ? "Rappel pas parti (aucun ordinateur ouvert)" : "Échec de l'envoi";
    return { id: "echec", ton: "rouge", texte: rate.erreur ? `${base} : ${rate.erreur}` : base };
  }
  const ignore = lignes.find((l) => l.statut === "ignore");
  if (ignore) return { id: "bloque", texte: ignore.erreur || "Pas de rappel" };
  if (contact?.accepte_messages === false) return { id: "bloque", texte: "Ne veut plus de messages" };
  if (["annule", "fait", "absent"].includes(rdv.statut ?? "") || new Date(rdv.debut) <= maintenant)
    return { id: "aucun", texte: "Pas de rappel envoyé" };
  if (!reglages?.actif) return { id: "aucun", texte: "Rappels automatiques désactivés" };
  if (rdv.repetition?.freq) return { id: "aucun", texte: "Rendez-vous qui se répète : pas de rappel automatique" };
  if (!contact?.email) return { id: "bloque", texte: "Pas d'e-mail : envoie le rappel par SMS" };
  const prochain = prochainRappel(rdv, reglages, maintenant);
  return prochain ? { id: "prevu", texte: `Rappel prévu ${prochain}` } : { id: "aucun", texte: "Pas de rappel prévu" };
}

/** The settings in one sentence, as the page's subtitle and the confirmation show them. */
export function resumeReglages(r: ReglagesRappels): string {
  if (!r.actif) return "Désactivés : aucun rappel ne part tout seul";
  const moments = [r.veille && `la veille à ${r.veille_heure} h`, r.avant && `${r.avant_heures} h avant`].filter(Boolean);
  if (moments.length === 0) return "Activés, mais aucun moment choisi";
  return `Un e-mail ${moments.join(" et ")}, avec « Je confirme » / « Je dois annuler »`;
}

/** A typed number of hours: first comma read as a point, nearest whole number, 1 for nothing, within 1..48. */
export function heuresAvant(texte: string): number {
  const n = Math.round(Number(texte.replace(",", ".")));
  return Math.min(48, Math.max(1, Number.isFinite(n) && n !== 0 ? n : 1));
}
