// One sorting pass over the open firm's mailboxes: each INBOX read in batches after its cursor,
// appointments filed, the cursor moved past what was handled. A message whose handling failed holds
// the cursor just before it, so that the next pass reads it again, while this pass reads on; the
// journal keys keep what was already filed from being filed twice.
import { appelRpc } from "../../donnees/adhesion";
import { base } from "../../donnees/base";
import { boitesMail } from "../../donnees/boitesMail";
import { commandesNatives } from "../../donnees/commandesNatives";
import { invalider } from "../../donnees/ecritures";
import type { CompteBranche, LotTri, MailTri } from "../../donnees/typesNatifs";
import { toast } from "../../kit/toast";
import { traiterRendezVous } from "./agenda";
import { traiterFacture } from "./factures";
import { DOSSIER_TRI, echouer } from "./journal";
import { rendezVousDuMail } from "./rendezVous";
import { compteursVides, type ContactTri, type ContexteTri, type CompteursTri, type ReglagesTri } from "./types";
import { JOUR_MS } from "./zones";

export const TAILLE_LOT = 50;
export const LOTS_PAR_PASSE = 4;
export const RECUL_JOURS = 7;
const CONTACTS_MAX = 10_000;

const MOIS_IMAP = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];

/** The local day in the form the batch command's SINCE expects: 7-Jan-2025. */
export function dateImap(d: Date): string {
  return `${d.getDate()}-${MOIS_IMAP[d.getMonth()]}-${d.getFullYear()}`;
}

interface Curseur {
  uid_validity: number;
  dernier_uid: number;
}

const journalConsole = (quoi: string | number, e: unknown) => console.error("tri des mails", quoi, e);

export async function trierLot(ctx: ContexteTri, mails: MailTri[], compteurs: CompteursTri, maintenant: Date): Promise<void> {
  const moi = ctx.boite.compte.email.toLowerCase();
  for (const mail of mails) {
    if (mail.trop_gros || mail.de.toLowerCase() === moi) continue;
    try {
      if (ctx.reglages.agenda) {
        for (const rdv of rendezVousDuMail(mail, maintenant)) await traiterRendezVous(ctx, mail, rdv, compteurs, maintenant);
      }
      if (ctx.reglages.factures) {
        for (const piece of mail.pieces) if (piece.base64 !== null) await traiterFacture(ctx, mail, piece, compteurs);
      }
    } catch (e) {
      journalConsole(mail.uid, e);
      echouer(compteurs, mail);
    }
  }
}

export async function trierBoite(ctx: ContexteTri, compteurs: CompteursTri, maintenant: () => Date): Promise<void> {
  const email = ctx.boite.compte.email;
  const { data: lu, error } = await base
    .from("tri_mails_curseurs")
    .select("uid_validity, dernier_uid")
    .eq("entreprise_id", ctx.e)
    .eq("boite", email)
    .eq("dossier", DOSSIER_TRI)
    .maybeSingle();
  if (error) throw new Error(error.message);
  let curseur = lu as Curseur | null;
  const depuisDate = dateImap(new Date(maintenant().getTime() - RECUL_JOURS * JOUR_MS));
  const lot = (depuisUid: number | null): Promise<LotTri> =>
    commandesNatives.mail.triLot(ctx.boite.cle, DOSSIER_TRI, depuisUid, depuisDate, TAILLE_LOT);

  // Where the next batch of this pass starts, and the highest UID the cursor may take: just before
  // the first message whose handling failed in this pass.
  let position = curseur?.dernier_uid ?? null;
  let plafond: number | null = null;
  for (let n = 0; n < LOTS_PAR_PASSE; n++) {
    let reponse = await lot(position);
    if (!reponse) return;
    if (curseur && curseur.uid_validity !== 0 && reponse.uid_validity !== 0 && curseur.uid_validity !== reponse.uid_validity) {
      curseur = null;
      position = null;
      plafond = null;
      reponse = await lot(null);
      if (!reponse) return;
    }
    const avant = curseur?.dernier_uid ?? 0;
    const luJusqua = Math.max(avant, position ?? 0, ...reponse.mails.map((m) => m.uid));
    compteurs.echec = null;
    await trierLot(ctx, reponse.mails, compteurs, maintenant());
    const echec = compteurs.echec as number | null;
    if (echec !== null) plafond = Math.min(plafond ?? echec - 1, echec - 1);
    let dernier = plafond === null ? luJusqua : Math.max(avant, plafond);
    if (reponse.mails.length === 0 && !curseur) dernier = Math.max(0, reponse.uid_suivant - 1);
    const { data: ecrit, error: refus } = await base
      .from("tri_mails_curseurs")
      .upsert(
        {
          entreprise_id: ctx.e,
          boite: email,
          dossier: DOSSIER_TRI,
          uid_validity: reponse.uid_validity,
          dernier_uid: dernier,
          passe_le: maintenant().toISOString(),
        },
        { onConflict: "entreprise_id,boite,dossier" },
      )
      .select("uid_validity, dernier_uid")
      .single();
    if (refus) return;
    curseur = ecrit as Curseur;
    position = luJusqua;
    if (reponse.reste === 0) return;
  }
}

/** The toast closing a pass that filed something. */
export function messageFin(c: CompteursTri): string {
  const n = c.rdv + c.annulations + c.factures;
  if (n === 1 && c.dernier && c.annulations === 0) {
    return c.dernier.type === "facture"
      ? `Envoyée dans Factures reçues : ${c.dernier.resume ?? ""}`
      : `Ajouté à l'agenda depuis un mail : ${c.dernier.resume ?? ""}`;
  }
  const parts = [
    c.rdv > 0 ? `${c.rdv} à l'agenda` : "",
    c.annulations > 0 ? `${c.annulations} annulé${c.annulations > 1 ? "s" : ""}` : "",
    c.factures > 0 ? `${c.factures} facture${c.factures > 1 ? "s" : ""}` : "",
  ].filter(Boolean);
  return `Vestrio a trié ${n} mails : ${parts.join(", ")}`;
}

async function reglagesDe(e: string): Promise<ReglagesTri> {
  const { data, error } = await base.from("tri_mails_reglages").select("agenda, factures").eq("entreprise_id", e).maybeSingle();
  if (error) throw new Error(error.message);
  return { agenda: true, factures: true, ...(data ?? {}) };
}

/** The received invoices' defaults: the payment delay in days (30 when unset) and the category. */
async function defautsRecuesDe(e: string): Promise<{ delai: number; categorie: string }> {
  const { data } = await base.from("recues_reglages").select("delai_defaut, categorie_defaut").eq("entreprise_id", e).maybeSingle();
  const lu = data as { delai_defaut: number | null; categorie_defaut: string | null } | null;
  return { delai: Number(lu?.delai_defaut) || 30, categorie: lu?.categorie_defaut || "" };
}

async function contactsDe(e: string): Promise<ContactTri[]> {
  const { data } = await base
    .from("contacts")
    .select("id, nom, societe, email, type")
    .eq("entreprise_id", e)
    .neq("email", "")
    .limit(CONTACTS_MAX);
  return ((data ?? []) as ContactTri[]).filter((c) => c.email);
}

let passeEnCours = false;

export interface EntrepriseTri {
  id: string;
  slug: string;
}

/** One pass for the open firm; a start while a pass runs does nothing. Gives the counters, or null when it did not run. */
export async function passeTri(
  entreprise: EntrepriseTri,
  moi: string | null,
  maintenant: () => Date = () => new Date(),
): Promise<CompteursTri | null> {
  if (passeEnCours) return null;
  passeEnCours = true;
  const compteurs = compteursVides();
  try {
    const boites: CompteBranche[] = await boitesMail(entreprise.slug);
    if (boites.length === 0) return compteurs;
    const droit = await appelRpc<unknown>("a_droit", { e: entreprise.id, m: "mails" }).catch(() => null);
    if (droit === false) return compteurs;
    const [reglages, defauts] = await Promise.all([reglagesDe(entreprise.id), defautsRecuesDe(entreprise.id)]);
    if (!reglages.agenda && !reglages.factures) return compteurs;
    const contacts = await contactsDe(entreprise.id);
    for (const boite of boites) {
      const ctx: ContexteTri = { e: entreprise.id, moi, boite, contacts, ...defauts, reglages };
      try {
        await trierBoite(ctx, compteurs, maintenant);
      } catch (e) {
        journalConsole(boite.cle, e);
      }
    }
    return compteurs;
  } catch (e) {
    journalConsole(entreprise.slug, e);
    return compteurs;
  } finally {
    passeEnCours = false;
    if (compteurs.rdv + compteurs.annulations + compteurs.factures > 0) {
      invalider("tri_mails_journal");
      if (compteurs.rdv + compteurs.annulations > 0) invalider("evenements");
      if (compteurs.factures > 0) invalider("factures_recues");
      toast(messageFin(compteurs));
    }
  }
}
