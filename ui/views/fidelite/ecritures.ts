// Writes of the loyalty card: one message sent and recorded, a reward given, the settings, a
// customer's consent.
import { ADRESSE_SERVICE } from "../../parametres";
import { base, commandesNatives, inserer, invalider, noterJournal } from "../../donnees";
import { texteErreur } from "../../donnees/fichiers";
import { confirmer, toast } from "../../kit";
import { ecrireAccord } from "../contacts/ecritures";
import { nomClient, piedFidelite, uniteFidelite, type FicheFidelite, type FirmeFidelite, type ReglagesFidelite } from "./regles";

export const SERVICE = { projet: ADRESSE_SERVICE };
export const SEUL_ADMIN = "Seul un admin peut changer ces réglages.";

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
  const { data, error } = await base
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
    .single();
  if (error) {
    if (error.code === "23505") return "deja";
    throw new Error(error.message);
  }
  const id = (data as { id: string }).id;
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
  try {
    await inserer("fidelite_utilisations", {
      entreprise_id: entrepriseId,
      contact_id: f.c.id,
      points: seuil,
      utilises_avant: f.utilises,
      recompense,
    });
    noterJournal(entrepriseId, "a utilisé la récompense fidélité", `${nom} · ${recompense}`);
    toast(`Récompense notée pour ${nom}`);
  } catch (e) {
    toast(texteErreur(e));
  }
}

export async function enregistrerReglagesFidelite(entrepriseId: string, patch: Partial<ReglagesFidelite>): Promise<void> {
  const { error } = await base
    .from("fidelite_reglages")
    .upsert({ ...patch, entreprise_id: entrepriseId, updated_at: new Date().toISOString() }, { onConflict: "entreprise_id" });
  if (error) throw new Error(/row-level security/i.test(error.message) ? SEUL_ADMIN : error.message);
  invalider("fidelite_reglages");
}

const VALEURS: Record<string, boolean | null> = { oui: true, non: false, rien: null };

export async function changerAccord(contactId: string, choix: "oui" | "non" | "rien"): Promise<void> {
  try {
    await ecrireAccord(contactId, VALEURS[choix]);
  } catch (e) {
    toast(texteErreur(e));
  }
}
