// Sending reminders: one reminder row by mail from the firm's mailbox, a pass of the background
// sender over the rows the service hands to this computer, a reminder sent by hand, and an SMS
// prepared for the phone's messaging application.
import { appelRpc, base, commandesNatives, inserer, invalider, noterJournal, valeurDe } from "../../../donnees";
import { confirmer, toast } from "../../../kit";
import type { EnvoiRappel, RendezVous } from "../../../donnees/lignes";
import { messageMail, messageSms, telephoneInternational, type ContactRappel, type FirmeRappel, type ReglagesRappels } from "./modele";

export type RdvRappel = Pick<RendezVous, "id" | "titre" | "debut" | "lieu" | "rappel_jeton" | "contact_id" | "statut">;

async function mettreAJour(id: string, patch: Partial<EnvoiRappel>): Promise<void> {
  await base
    .from("rappels_envois")
    .update(patch)
    .eq("id", id)
    .then(
      () => undefined,
      () => undefined,
    );
}

/** Sends the reminder of one row and ends the row; answers "ok" or "echec". */
export async function envoyerRappel({
  ligne,
  rdv,
  contact,
  reglages,
  entreprise,
  cle,
}: {
  ligne: Pick<EnvoiRappel, "id">;
  rdv: RdvRappel | undefined;
  contact: ContactRappel | undefined;
  reglages: ReglagesRappels;
  entreprise: FirmeRappel;
  cle: string;
}): Promise<"ok" | "echec"> {
  const refus = !rdv
    ? "Rendez-vous introuvable"
    : !contact
      ? "Fiche client supprimée"
      : !contact.email
        ? "Pas d'e-mail"
        : contact.accepte_messages === false
          ? "Ne veut plus de messages"
          : null;
  if (refus || !rdv || !contact?.email) {
    await mettreAJour(ligne.id, { statut: contact?.accepte_messages === false && rdv ? "annule" : "echec", erreur: refus });
    return "echec";
  }
  const { objet, texte } = messageMail(reglages, rdv, contact, entreprise);
  try {
    await commandesNatives.mail.envoyer(cle, { a: [contact.email], cc: [], objet, texte, pieces: [], dossier_envoyes: null });
  } catch (e) {
    await mettreAJour(ligne.id, {
      statut: "echec",
      erreur: String((e as Error)?.message ?? e).slice(0, 300),
      objet,
      destinataire: contact.email,
    });
    return "echec";
  }
  await mettreAJour(ligne.id, {
    statut: "envoye",
    envoye_le: new Date().toISOString(),
    objet,
    texte,
    destinataire: contact.email,
    erreur: null,
  });
  return "ok";
}

const COLONNES_RDV = "id, titre, debut, lieu, rappel_jeton, contact_id, statut";
const COLONNES_CONTACT = "id, nom, societe, email, telephone, accepte_messages, jeton_messages";

/** One pass of the background sender: the rows handed to this computer, sent one after the other. */
export async function passeRappels(entreprise: FirmeRappel & { id: string }, reglages: ReglagesRappels, cle: string): Promise<number> {
  let lignes: EnvoiRappel[];
  try {
    lignes = (await appelRpc<EnvoiRappel[]>("rappels_prendre", { e: entreprise.id })) ?? [];
  } catch {
    return 0;
  }
  if (lignes.length === 0) return 0;
  const idsRdv = [...new Set(lignes.map((l) => l.evenement_id).filter((x): x is string => !!x))];
  const idsContacts = [...new Set(lignes.map((l) => l.contact_id).filter((x): x is string => !!x))];
  let rdvs: RdvRappel[];
  let contacts: ContactRappel[];
  try {
    const [r, c] = await Promise.all([
      base.from("evenements").select(COLONNES_RDV).eq("entreprise_id", entreprise.id).in("id", idsRdv),
      base.from("contacts").select(COLONNES_CONTACT).eq("entreprise_id", entreprise.id).in("id", idsContacts),
    ]);
    rdvs = (valeurDe(r) ?? []) as RdvRappel[];
    contacts = (valeurDe(c) ?? []) as ContactRappel[];
  } catch {
    // A failed read says nothing of the reminders: they go back to the queue for a later pass.
    await appelRpc("rappels_rendre", { e: entreprise.id, ids: lignes.map((l) => l.id) }).catch(() => undefined);
    return 0;
  }
  let envoyes = 0;
  for (const ligne of lignes) {
    const rdv = rdvs.find((r) => r.id === ligne.evenement_id);
    const contact = contacts.find((c) => c.id === ligne.contact_id);
    if ((await envoyerRappel({ ligne, rdv, contact, reglages, entreprise, cle })) === "ok") envoyes++;
  }
  if (envoyes > 0)
    noterJournal(entreprise.id, "a envoyé des rappels de rendez-vous", `${envoyes} e-mail${envoyes > 1 ? "s" : ""} (automatique)`);
  return envoyes;
}

export interface ActionRappel {
  rdv: RdvRappel;
  contact: ContactRappel;
  reglages: ReglagesRappels;
  entreprise: FirmeRappel & { id: string };
}

/** Sends a reminder by hand once confirmed; answers how it went, or null when it was not confirmed or not recorded. */
export async function envoyerRappelManuel(
  { rdv, contact, reglages, entreprise }: ActionRappel,
  cle: string,
): Promise<"ok" | "echec" | null> {
  const a = contact.email ?? "";
  if (!(await confirmer(`Envoyer le rappel à ${a} maintenant ?`))) return null;
  let ligne: EnvoiRappel;
  try {
    ligne = await inserer<EnvoiRappel>("rappels_envois", {
      entreprise_id: entreprise.id,
      evenement_id: rdv.id,
      contact_id: contact.id,
      type: "manuel",
      canal: "mail",
      destinataire: a,
      statut: "en_cours",
      auto: false,
    });
  } catch (e) {
    toast((e as Error).message);
    return null;
  }
  const issue = await envoyerRappel({ ligne, rdv, contact, reglages, entreprise, cle });
  invalider("rappels_envois");
  invalider("evenements");
  toast(issue === "ok" ? `Rappel envoyé à ${a}` : "L'envoi a échoué : le détail est dans le journal");
  return issue;
}

export async function preparerSmsRappel({ rdv, contact, reglages, entreprise }: ActionRappel): Promise<void> {
  const texte = messageSms(reglages, rdv, contact, entreprise);
  const telephone = contact.telephone ?? "";
  try {
    await commandesNatives.systeme.ouvrirUrl(`sms:${telephoneInternational(telephone)}?body=${encodeURIComponent(texte)}`);
    toast("Le SMS s'ouvre dans Messages : vérifie puis envoie");
  } catch {
    await navigator.clipboard?.writeText(texte).catch(() => undefined);
    toast(`Message copié : colle-le dans un SMS au ${telephone}`);
  }
  try {
    await inserer("rappels_envois", {
      entreprise_id: entreprise.id,
      evenement_id: rdv.id,
      contact_id: contact.id,
      type: "manuel",
      canal: "sms",
      destinataire: telephone,
      objet: "Rappel par SMS",
      texte,
      statut: "prepare",
      auto: false,
    });
  } catch (e) {
    toast((e as Error).message);
  }
  invalider("rappels_envois");
  invalider("evenements");
}
