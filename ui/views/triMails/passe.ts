// One sorting pass over the open firm's mailboxes: each INBOX read in batches after its cursor,
// appointments and invoices filed, the cursor moved past what was handled. A message whose handling
// failed, or that another pass is filing, holds the cursor just before it, so that a later pass
// reads it again, while this pass reads on; after three failed passes a message is a final error
// and holds nothing. The journal keys keep what was already filed from being filed twice.
import { appelRpc } from "../../donnees/rpc";
import { base } from "../../donnees/base";
import { valeurDe, valeurOu } from "../../donnees/reponse";
import { boitesMail } from "../../donnees/boitesMail";
import { commandesNatives } from "../../donnees/commandesNatives";
import { invalider } from "../../donnees/ecritures";
import { lireToutes } from "../../donnees/pages";
import type { CompteBranche, LotTri, MailTri } from "../../donnees/typesNatifs";
import { toast } from "../../kit/toast";
import { traiterRendezVous } from "./agenda";
import { traiterFacture } from "./factures";
import {
  cleEchec,
  DOSSIER_TRI,
  echecsDuLot,
  echouer,
  lacher,
  noterEchec,
  noterIllisible,
  oublierEchec,
  tenir,
  texteErreur,
} from "./journal";
import { rendezVousDuMail } from "./rendezVous";
import { compteursVides, etatMessageVide, type ContactTri, type ContexteTri, type CompteursTri, type ReglagesTri } from "./types";
import { JOUR_MS } from "./zones";

export const TAILLE_LOT = 50;
export const LOTS_PAR_PASSE = 4;
export const RECUL_JOURS = 7;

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

/** Files what one message holds; a failure is noted in the counters' state of the message. */
async function trierMessage(ctx: ContexteTri, mail: MailTri, compteurs: CompteursTri, maintenant: Date): Promise<void> {
  try {
    if (ctx.reglages.agenda) {
      for (const rdv of rendezVousDuMail(mail, maintenant)) await traiterRendezVous(ctx, mail, rdv, compteurs, maintenant);
    }
    if (ctx.reglages.factures) {
      for (const piece of mail.pieces) if (piece.base64 !== null) await traiterFacture(ctx, mail, piece, compteurs);
    }
  } catch (e) {
    journalConsole(mail.uid, e);
    echouer(compteurs, texteErreur(e));
    await lacher(compteurs, texteErreur(e)).catch(() => undefined);
  }
}

/**
 * Sorts a batch's messages in order. A message that failed holds the cursor before it while it has
 * tries left; one that failed on three passes is a final error, left alone from then on; one that
 * another pass is filing holds the cursor until it is done.
 */
export async function trierLot(ctx: ContexteTri, mails: MailTri[], compteurs: CompteursTri, maintenant: Date): Promise<void> {
  const moi = ctx.boite.compte.email.toLowerCase();
  const aTrier = mails.filter((m) => !m.trop_gros && m.de.toLowerCase() !== moi);
  if (aTrier.length === 0) return;
  const echecs = await echecsDuLot(ctx, aTrier[0].uid, aTrier[aTrier.length - 1].uid);
  for (const mail of aTrier) {
    const connue = echecs.get(cleEchec(ctx, mail));
    if (connue?.statut === "erreur") continue;
    compteurs.message = etatMessageVide();
    await trierMessage(ctx, mail, compteurs, maintenant);
    const { erreur, attente } = compteurs.message;
    try {
      if (erreur !== null) {
        if (!(await noterEchec(ctx, mail, erreur, connue))) tenir(compteurs, mail.uid);
      } else if (attente) tenir(compteurs, mail.uid);
      else if (connue) await oublierEchec(connue);
    } catch (e) {
      journalConsole(mail.uid, e);
      tenir(compteurs, mail.uid);
    }
  }
}

/** Journals each message of the batch that could not be read; one the journal refuses holds the cursor. */
async function noterIllisibles(ctx: ContexteTri, lot: LotTri, compteurs: CompteursTri): Promise<void> {
  for (const { uid, erreur } of lot.illisibles) {
    const note = await noterIllisible(ctx, lot.uid_validity, uid, erreur).catch(() => false);
    if (!note) tenir(compteurs, uid);
  }
}

export async function trierBoite(ctx: ContexteTri, compteurs: CompteursTri, maintenant: () => Date): Promise<void> {
  const email = ctx.boite.compte.email;
  let curseur = valeurDe(
    await base
      .from("tri_mails_curseurs")
      .select("uid_validity, dernier_uid")
      .eq("entreprise_id", ctx.e)
      .eq("boite", email)
      .eq("dossier", DOSSIER_TRI)
      .maybeSingle(),
  ) as Curseur | null;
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
    const luJusqua = Math.max(avant, position ?? 0, ...reponse.mails.map((m) => m.uid), ...reponse.illisibles.map((m) => m.uid));
    compteurs.echec = null;
    await trierLot(ctx, reponse.mails, compteurs, maintenant());
    await noterIllisibles(ctx, reponse, compteurs);
    const echec = compteurs.echec as number | null;
    if (echec !== null) plafond = Math.min(plafond ?? echec - 1, echec - 1);
    let dernier = plafond === null ? luJusqua : Math.max(avant, plafond);
    if (reponse.mails.length === 0 && !curseur) dernier = Math.max(0, reponse.uid_suivant - 1);
    const ecrit = valeurOu(
      await base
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
        .single(),
      null,
    );
    if (!ecrit) return;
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
  const data = valeurDe(await base.from("tri_mails_reglages").select("agenda, factures").eq("entreprise_id", e).maybeSingle());
  return { agenda: true, factures: true, ...(data ?? {}) };
}

/** The received invoices' defaults: the payment delay in days (30 when unset) and the category. */
async function defautsRecuesDe(e: string): Promise<{ delai: number; categorie: string }> {
  const data = valeurOu(
    await base.from("recues_reglages").select("delai_defaut, categorie_defaut").eq("entreprise_id", e).maybeSingle(),
    null,
  );
  const lu = data as { delai_defaut: number | null; categorie_defaut: string | null } | null;
  return { delai: Number(lu?.delai_defaut) || 30, categorie: lu?.categorie_defaut || "" };
}

async function contactsDe(e: string): Promise<ContactTri[]> {
  const contacts = await lireToutes<ContactTri>((depuis, jusqua) =>
    base.from("contacts").select("id, nom, societe, email, type").eq("entreprise_id", e).neq("email", "").order("id").range(depuis, jusqua),
  ).catch(() => []);
  return contacts.filter((c) => c.email);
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
