// The sorting journal: one entry per thing found in a message, under a key the hosted service keeps
// unique in the firm. A refused key means the thing was handled, unless its entry was left "erreur"
// or left "en_cours" for 30 minutes (by the clock, whatever the mail's dates) by a pass that never
// ended: that entry is taken up again, by one computer only. A younger "en_cours" entry is another
// pass at work: its message is read again later. A message whose handling fails has one more entry
// of its own, counting its tries: after the third, it is a final error and the cursor moves on.
import { base } from "../../donnees/base";
import { estDoublon, valeurDe } from "../../donnees/reponse";
import type { MailTri } from "../../donnees/typesNatifs";
import type { CompteursTri, ContexteTri } from "./types";
import type { EntreeTri, StatutTri, TypeTri } from "../../donnees/lignes";

export const DOSSIER_TRI = "INBOX";
export const REPRISE_MS = 30 * 60_000;
export const ESSAIS_MAX = 3;

export const couper = (texte: string, n: number) => texte.slice(0, n);

/**
 * The message's Message-ID; without one, what its own headers say (date, sender, subject), which
 * stays the same when the folder's UIDs change.
 */
export function cleMessage(ctx: ContexteTri, mail: MailTri): string {
  return mail.message_id || `${ctx.boite.compte.email}:${mail.date}:${mail.de}:${couper(mail.objet, 100)}`;
}

export function expediteurTri(mail: MailTri): string {
  return couper(mail.de_nom ? `${mail.de_nom} <${mail.de}>` : mail.de, 200);
}

/** The message's date as DD/MM/YYYY in local time, or the empty text when it has none. */
export function dateDuMail(mail: MailTri): string {
  const t = Date.parse(mail.date);
  return Number.isNaN(t) ? "" : new Date(t).toLocaleDateString("fr-FR", { day: "2-digit", month: "2-digit", year: "numeric" });
}

/** Holds the cursor just before this UID, so that the next pass reads it again. */
export function tenir(compteurs: CompteursTri, uid: number): void {
  compteurs.echec = compteurs.echec === null ? uid : Math.min(compteurs.echec, uid);
}

/** Notes that a step of the message being sorted failed; the first failure's text is kept. */
export function echouer(compteurs: CompteursTri, erreur: string): void {
  compteurs.message.erreur ??= couper(erreur, 300);
}

export const texteErreur = (e: unknown) => (e instanceof Error ? e.message : String(e));

/** A step of the entry failed: the entry says so with the step's text, kept as the message's failure. */
export async function etapeEchouee(entreeId: string, compteurs: CompteursTri, e: unknown): Promise<void> {
  echouer(compteurs, texteErreur(e));
  await majTri(entreeId, { statut: "erreur", erreur: couper(texteErreur(e), 300) });
}

export function sourceMail(ctx: ContexteTri, mail: MailTri, plus: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    boite: ctx.boite.compte.email,
    dossier: DOSSIER_TRI,
    uid: mail.uid,
    message_id: mail.message_id,
    objet: couper(mail.objet, 200),
    de: mail.de,
    de_nom: mail.de_nom,
    ...plus,
  };
}

/**
 * Takes up an entry whose key exists: one left "erreur", or left "en_cours" for 30 minutes. An
 * entry another pass is filing (younger, or taken up by another computer just now) makes the
 * message wait for a later pass; one already filed gives null.
 */
async function reprendre(
  ctx: ContexteTri,
  cle: string,
  changes: Record<string, unknown>,
  compteurs: CompteursTri,
): Promise<EntreeTri | null> {
  const maintenant = Date.now();
  const existante = valeurDe(
    await base.from("tri_mails_journal").select("id, statut, repris_le").eq("entreprise_id", ctx.e).eq("cle", cle).maybeSingle(),
  );
  if (!existante) return null;
  const abandonnee = existante.statut === "en_cours" && Date.parse(existante.repris_le) < maintenant - REPRISE_MS;
  if (existante.statut === "en_cours" && !abandonnee) {
    compteurs.message.attente = true;
    return null;
  }
  if (existante.statut !== "erreur" && !abandonnee) return null;
  const data = valeurDe(
    await base
      .from("tri_mails_journal")
      .update({ ...changes, statut: "en_cours", erreur: null, repris_le: new Date(maintenant).toISOString() })
      .eq("id", existante.id)
      .eq("statut", existante.statut)
      .eq("repris_le", existante.repris_le)
      .select()
      .maybeSingle(),
  );
  if (!data) compteurs.message.attente = true;
  return (data as EntreeTri | null) ?? null;
}

function champsDuMail(ctx: ContexteTri, mail: MailTri, type: TypeTri): Record<string, unknown> {
  return {
    type,
    statut: "en_cours",
    boite: ctx.boite.compte.email,
    dossier: DOSSIER_TRI,
    uid: mail.uid,
    message_id: mail.message_id,
    objet: couper(mail.objet, 300),
    expediteur: expediteurTri(mail),
    recu_le: mail.date || null,
  };
}

/**
 * Records that a thing of the message is being filed; null when its key is already handled, or
 * is being filed by another pass. Any refusal other than a taken key is thrown, so that the
 * message is tried again next pass.
 */
export async function noterTri(
  ctx: ContexteTri,
  mail: MailTri,
  cle: string,
  type: TypeTri,
  plus: Record<string, unknown>,
  compteurs: CompteursTri,
): Promise<EntreeTri | null> {
  const cleCoupee = couper(cle, 600);
  const champs = { ...champsDuMail(ctx, mail, type), ...plus };
  let entree: EntreeTri | null;
  try {
    entree = valeurDe(
      await base
        .from("tri_mails_journal")
        .insert({ entreprise_id: ctx.e, cle: cleCoupee, ...champs })
        .select()
        .single(),
    ) as EntreeTri;
  } catch (e) {
    if (!estDoublon(e)) throw e;
    entree = await reprendre(ctx, cleCoupee, champs, compteurs);
  }
  if (entree) compteurs.message.entrees.push(entree.id);
  return entree;
}

/** Puts back to "erreur" the entries the message left "en_cours" when its handling stopped on a throw. */
export async function lacher(compteurs: CompteursTri, erreur: string): Promise<void> {
  const { entrees } = compteurs.message;
  if (entrees.length === 0) return;
  await base
    .from("tri_mails_journal")
    .update({ statut: "erreur", erreur: couper(erreur, 300) })
    .in("id", entrees)
    .eq("statut", "en_cours");
}

/** A message's own entry, counting the passes on which its handling failed. */
export interface EntreeMessage {
  id: string;
  cle: string;
  statut: StatutTri;
  details: { essais?: number };
}

export const cleEchec = (ctx: ContexteTri, mail: MailTri) => couper(`message:${cleMessage(ctx, mail)}`, 600);

/** The entries of failed messages among the UIDs from `premier` to `dernier`, by key. */
export async function echecsDuLot(ctx: ContexteTri, premier: number, dernier: number): Promise<Map<string, EntreeMessage>> {
  const data = valeurDe(
    await base
      .from("tri_mails_journal")
      .select("id, cle, statut, details")
      .eq("entreprise_id", ctx.e)
      .eq("type", "message")
      .eq("boite", ctx.boite.compte.email)
      .gte("uid", premier)
      .lte("uid", dernier)
      .limit(1000),
  );
  return new Map(((data ?? []) as EntreeMessage[]).map((e) => [e.cle, e]));
}

/**
 * Counts one more failed pass for the message: its entry stays "en_cours" (unseen in the panel)
 * while tries are left, and becomes a final "erreur" with the failure's text at the third.
 * Whether the failure is final.
 */
export async function noterEchec(ctx: ContexteTri, mail: MailTri, erreur: string, connue: EntreeMessage | undefined): Promise<boolean> {
  const essais = (Number(connue?.details?.essais) || 0) + 1;
  const final = essais >= ESSAIS_MAX;
  const changes = {
    statut: final ? "erreur" : "en_cours",
    erreur: couper(erreur, 300),
    details: { essais },
    resume: final ? `Non trié après ${ESSAIS_MAX} essais` : `Essai ${essais} sur ${ESSAIS_MAX} échoué`,
  };
  valeurDe(
    connue
      ? await base.from("tri_mails_journal").update(changes).eq("id", connue.id)
      : await base
          .from("tri_mails_journal")
          .insert({ entreprise_id: ctx.e, cle: cleEchec(ctx, mail), ...champsDuMail(ctx, mail, "message"), ...changes }),
  );
  return final;
}

/** Clears the tries of a message whose handling went through at last. */
export async function oublierEchec(connue: EntreeMessage): Promise<void> {
  await base.from("tri_mails_journal").delete().eq("id", connue.id);
}

/** Journals a message the batch could not read; false when the journal could not take it. */
export async function noterIllisible(ctx: ContexteTri, uidValidity: number, uid: number, erreur: string): Promise<boolean> {
  const email = ctx.boite.compte.email;
  try {
    valeurDe(
      await base.from("tri_mails_journal").insert({
        entreprise_id: ctx.e,
        cle: couper(`illisible:${email}:${uidValidity}:${uid}`, 600),
        type: "message",
        statut: "erreur",
        boite: email,
        dossier: DOSSIER_TRI,
        uid,
        resume: "Mail illisible : il n'a pas pu être trié",
        erreur: couper(erreur, 300),
      }),
    );
    return true;
  } catch (e) {
    return estDoublon(e);
  }
}

/** Changes one journal entry; its result is not awaited for anything but order. */
export async function majTri(id: string, changes: Record<string, unknown>): Promise<void> {
  await base.from("tri_mails_journal").update(changes).eq("id", id);
}
