// The sorting journal: one entry per thing found in a message, under a key the hosted service keeps
// unique in the firm. A refused key means the thing was handled, unless its entry was left "erreur"
// or left "en_cours" for 30 minutes (by the clock, whatever the mail's dates) by a pass that never
// ended: that entry is taken up again, by one computer only.
import { base } from "../../donnees/base";
import type { MailTri } from "../../donnees/typesNatifs";
import type { CompteursTri, ContexteTri, EntreeTri, TypeTri } from "./types";

export const DOSSIER_TRI = "INBOX";
export const REPRISE_MS = 30 * 60_000;

export const couper = (texte: string, n: number) => texte.slice(0, n);

export function cleMessage(ctx: ContexteTri, mail: MailTri): string {
  return mail.message_id || `${ctx.boite.compte.email}:${mail.uid}`;
}

export function expediteurTri(mail: MailTri): string {
  return couper(mail.de_nom ? `${mail.de_nom} <${mail.de}>` : mail.de, 200);
}

/** The message's date as DD/MM/YYYY in local time, or the empty text when it has none. */
export function dateDuMail(mail: MailTri): string {
  const t = Date.parse(mail.date);
  return Number.isNaN(t) ? "" : new Date(t).toLocaleDateString("fr-FR", { day: "2-digit", month: "2-digit", year: "numeric" });
}

/** Holds the cursor just before this message, so that the next pass reads it again. */
export function echouer(compteurs: CompteursTri, mail: MailTri): void {
  compteurs.echec = compteurs.echec === null ? mail.uid : Math.min(compteurs.echec, mail.uid);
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

interface ErreurHebergee {
  code?: string;
  message?: string;
}

/** Whether the service refused a row because its unique key is taken. */
export function estDoublon(erreur: ErreurHebergee | null | undefined): boolean {
  if (!erreur) return false;
  return erreur.code === "23505" || /duplicate|unique|23505/i.test(erreur.message ?? "");
}

async function reprendre(ctx: ContexteTri, cle: string, changes: Record<string, unknown>): Promise<EntreeTri | null> {
  const maintenant = Date.now();
  const { data: existante } = await base
    .from("tri_mails_journal")
    .select("id, statut, repris_le")
    .eq("entreprise_id", ctx.e)
    .eq("cle", cle)
    .maybeSingle();
  if (!existante) return null;
  const abandonnee = existante.statut === "en_cours" && Date.parse(existante.repris_le) < maintenant - REPRISE_MS;
  if (existante.statut !== "erreur" && !abandonnee) return null;
  const { data } = await base
    .from("tri_mails_journal")
    .update({ ...changes, statut: "en_cours", erreur: null, repris_le: new Date(maintenant).toISOString() })
    .eq("id", existante.id)
    .eq("statut", existante.statut)
    .eq("repris_le", existante.repris_le)
    .select()
    .maybeSingle();
  return (data as EntreeTri | null) ?? null;
}

/**
 * Records that a thing of the message is being filed; null when its key is already handled.
 * Any refusal other than a taken key is thrown, so that the message is tried again next pass.
 */
export async function noterTri(
  ctx: ContexteTri,
  mail: MailTri,
  cle: string,
  type: TypeTri,
  plus: Record<string, unknown>,
): Promise<EntreeTri | null> {
  const cleCoupee = couper(cle, 600);
  const champs = {
    type,
    statut: "en_cours",
    boite: ctx.boite.compte.email,
    dossier: DOSSIER_TRI,
    uid: mail.uid,
    message_id: mail.message_id,
    objet: couper(mail.objet, 300),
    expediteur: expediteurTri(mail),
    recu_le: mail.date || null,
    ...plus,
  };
  const { data, error } = await base
    .from("tri_mails_journal")
    .insert({ entreprise_id: ctx.e, cle: cleCoupee, ...champs })
    .select()
    .single();
  if (!error) return data as EntreeTri;
  if (!estDoublon(error)) throw new Error(error.message);
  return reprendre(ctx, cleCoupee, champs);
}

/** Changes one journal entry; its result is not awaited for anything but order. */
export async function majTri(id: string, changes: Record<string, unknown>): Promise<void> {
  await base.from("tri_mails_journal").update(changes).eq("id", id);
}
