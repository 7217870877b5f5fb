// Writes of the loyalty card: one message sent and recorded, a reward given, the settings, a
// customer's consent.
import { ADRESSE_SERVICE } from "../../parametres";
import { base, commandesNatives, estDoublon, inserer, invalider, modifier, noterJournal, supprimer, valeurDe } from "../../donnees";
import { texteErreur } from "../../donnees/fichiers";
import { agirAvecToast, confirmer } from "../../kit";
import { nomClient, piedFidelite, uniteFidelite, type FicheFidelite, type FirmeFidelite } from "./regles";
import type { ReglagesFidelite, SmsPrepare } from "../../donnees/lignes";

export const SERVICE = { projet: ADRESSE_SERVICE };

export interface EnvoiDemande {
  entreprise: FirmeFidelite & { id: string };
  boite: string;
  f: FicheFidelite;
  type: "avis" | "retour";
  objet: string;
  texte: string;
  origine: string | null;
  auto: boolean;
}

/** Records the message, then sends it: "deja" when the visit was already asked about (nothing sent). */
export async function envoyerFidelite(d: EnvoiDemande): Promise<"ok" | "echec" | "deja"> {
  const email = d.f.c.email ?? "";
  let id: string;
  try {
    id = (
      valeurDe(
        await base
          .from("fidelite_envois")
          .insert({
            entreprise_id: d.entreprise.id,
            contact_id: d.f.c.id,
            type: d.type,
            canal: "mail",
            destinataire: email,
            objet: d.objet,
            texte: d.texte,
            origine: d.origine,
            auto: d.auto,
            statut: "en_cours",
          })
          .select("id")
          .single(),
      ) as { id: string }
    ).id;
  } catch (e) {
    if (estDoublon(e)) return "deja";
    throw e;
  }
  try {
    await commandesNatives.mail.envoyer(d.boite, {
      a: [email],
      cc: [],
      objet: d.objet,
      texte: d.texte + piedFidelite(d.f.c, d.entreprise, SERVICE),
      pieces: [],
    });
    await base.from("fidelite_envois").update({ statut: "envoye" }).eq("id", id);
    return "ok";
  } catch (e) {
    await base
      .from("fidelite_envois")
      .update({ statut: "echec", erreur: texteErreur(e).slice(0, 300) })
      .eq("id", id);
    return "echec";
  } finally {
    invalider("fidelite_envois");
  }
}

export const recompenseDe = (r: ReglagesFidelite) => (r.mode === "points" ? r.recompense_points : r.recompense_passages);
export const seuilDe = (r: ReglagesFidelite) => (r.mode === "points" ? r.points_requis : r.passages_requis);

/** Gives the customer's reward, once: a reward given meanwhile on another computer refuses this one. */
export async function utiliserRecompense(entrepriseId: string, f: FicheFidelite, r: ReglagesFidelite): Promise<void> {
  if (f.dispo < 1) return;
  const seuil = seuilDe(r);
  const recompense = recompenseDe(r);
  const nom = nomClient(f.c);
  if (!(await confirmer(`Donner « ${recompense} » à ${nom} ? ${seuil} ${uniteFidelite(r.mode, seuil)} seront retirés de sa carte.`)))
    return;
  await agirAvecToast(async () => {
    await inserer("fidelite_utilisations", {
      entreprise_id: entrepriseId,
      contact_id: f.c.id,
      points: seuil,
      utilises_avant: f.utilises,
      recompense,
    });
    noterJournal(entrepriseId, "a utilisé la récompense fidélité", `${nom} · ${recompense}`);
  }, `Récompense notée pour ${nom}`);
}

export async function enregistrerReglagesFidelite(entrepriseId: string, patch: Partial<ReglagesFidelite>): Promise<void> {
  valeurDe(
    await base
      .from("fidelite_reglages")
      .upsert({ ...patch, entreprise_id: entrepriseId, updated_at: new Date().toISOString() }, { onConflict: "entreprise_id" }),
    "reglages",
  );
  invalider("fidelite_reglages");
}

const VALEURS: Record<string, boolean | null> = { oui: true, non: false, rien: null };

/** Records the contact's consent to messages (null: not given), dated now. */
const ecrireAccord = (id: string, accepte: boolean | null) =>
  modifier("contacts", id, { accepte_messages: accepte, messages_maj_le: new Date().toISOString() });

export async function changerAccord(contactId: string, choix: "oui" | "non" | "rien"): Promise<void> {
  await agirAvecToast(() => ecrireAccord(contactId, VALEURS[choix]));
}

/** Cancels a reward given: its points come back on the card. */
export const annulerRecompense = (id: string) => supprimer("fidelite_utilisations", id);

/** Records a text message prepared for a customer; one already recorded for the same visit is no error. */
export async function noterSmsPrepare(sms: SmsPrepare): Promise<void> {
  try {
    valeurDe(await base.from("fidelite_envois").insert({ ...sms, canal: "sms", statut: "prepare" }));
  } catch (e) {
    if (!estDoublon(e)) throw e;
  } finally {
    invalider("fidelite_envois");
  }
}
