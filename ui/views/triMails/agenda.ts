// Files one appointment found in a message into the firm's agenda: a new event, a moved invitation,
// or a cancellation of an event made earlier from mail, each step written into the sorting journal.
import { base } from "../../donnees/base";
import { estDoublon, valeurDe, valeurOu } from "../../donnees/reponse";
import type { MailTri } from "../../donnees/typesNatifs";
import { cleMessage, couper, dateDuMail, etapeEchouee, expediteurTri, majTri, noterTri, sourceMail } from "./journal";
import type { ContactTri, ContexteTri, CompteursTri, RdvTrouve } from "./types";
import { PLATEFORMES_RESERVATION } from "./vocabulaire";
import { HEURE_MS, partiesParis, ZONE_PARIS } from "./zones";

interface EvenementMail {
  id: string;
  titre: string;
  statut: string | null;
  contact_id: string | null;
  source_mail: { de?: string } | null;
}

const minuscules = (t: string | null | undefined) => (t ?? "").toLowerCase();

function contactDuMail(ctx: ContexteTri, mail: MailTri): ContactTri | undefined {
  const de = minuscules(mail.de);
  const texte = minuscules(mail.texte);
  return (
    ctx.contacts.find((c) => de && minuscules(c.email) === de) ??
    ctx.contacts.find((c) => (c.email ?? "").length > 5 && texte.includes(minuscules(c.email)))
  );
}

/** "sam. 8 mars 20:00": the start in Paris, the year only when it is not this year's. */
export function libelleDate(rdv: RdvTrouve, maintenant: Date): string {
  const autreAnnee = partiesParis(rdv.debut).an !== partiesParis(maintenant).an;
  const jour = new Intl.DateTimeFormat("fr-FR", {
    timeZone: ZONE_PARIS,
    weekday: "short",
    day: "numeric",
    month: "short",
    ...(autreAnnee ? { year: "numeric" } : {}),
  }).format(rdv.debut);
  if (rdv.journee) return jour;
  const heure = new Intl.DateTimeFormat("fr-FR", { timeZone: ZONE_PARIS, hour: "2-digit", minute: "2-digit", hourCycle: "h23" }).format(
    rdv.debut,
  );
  return `${jour} ${heure}`;
}

async function annuler(
  ctx: ContexteTri,
  mail: MailTri,
  rdv: RdvTrouve,
  compteurs: CompteursTri,
  contact: ContactTri | undefined,
  maintenant: Date,
) {
  let requete = base
    .from("evenements")
    .select("id, titre, statut, contact_id, source_mail")
    .eq("entreprise_id", ctx.e)
    .or("statut.is.null,statut.neq.annule");
  requete = rdv.ics_uid ? requete.eq("source_mail->>ics_uid", rdv.ics_uid) : requete.eq("debut", rdv.debut.toISOString());
  const trouves = (valeurDe(await requete.limit(20)) ?? []) as EvenementMail[];
  const de = minuscules(mail.de);
  const cible = rdv.ics_uid
    ? trouves[0]
    : trouves.find((e) => (de && minuscules(e.source_mail?.de) === de) || (contact && e.contact_id === contact.id));
  if (!cible) return;
  const entree = await noterTri(
    ctx,
    mail,
    `annul:${cleMessage(ctx, mail)}:${cible.id}`,
    "annulation",
    {
      methode: rdv.methode,
      resume: couper(`${libelleDate(rdv, maintenant)} · ${cible.titre}`, 300),
      evenement_id: cible.id,
      details: { statut_avant: cible.statut },
    },
    compteurs,
  );
  if (!entree) return;
  try {
    valeurDe(await base.from("evenements").update({ statut: "annule" }).eq("id", cible.id).eq("entreprise_id", ctx.e));
  } catch (e) {
    await etapeEchouee(entree.id, compteurs, e);
    return;
  }
  await majTri(entree.id, { statut: "fait" });
  compteurs.annulations += 1;
}

async function deplacer(ctx: ContexteTri, cle: string, rdv: RdvTrouve, titre: string, fin: Date | null, resume: string, maintenant: Date) {
  const entree = valeurOu(
    await base
      .from("tri_mails_journal")
      .select("id, statut, evenement_id, details")
      .eq("entreprise_id", ctx.e)
      .eq("cle", cle)
      .maybeSingle(),
    null,
  ) as { id: string; statut: string; evenement_id: string | null; details: Record<string, unknown> } | null;
  if (!entree || entree.statut !== "fait" || !entree.evenement_id) return;
  const sequence = Number(entree.details?.sequence ?? 0) || 0;
  if (sequence > (rdv.sequence ?? 0) || entree.details?.debut === rdv.debut.toISOString()) return;
  try {
    valeurDe(
      await base
        .from("evenements")
        .update({ debut: rdv.debut.toISOString(), fin: fin?.toISOString() ?? null, journee: rdv.journee, titre, lieu: rdv.lieu })
        .eq("id", entree.evenement_id)
        .eq("entreprise_id", ctx.e),
    );
  } catch {
    return;
  }
  await majTri(entree.id, {
    resume,
    details: {
      ...entree.details,
      debut: rdv.debut.toISOString(),
      fin: fin?.toISOString() ?? null,
      sequence: rdv.sequence ?? 0,
      deplace_le: maintenant.toISOString(),
    },
  });
}

export async function traiterRendezVous(
  ctx: ContexteTri,
  mail: MailTri,
  rdv: RdvTrouve,
  compteurs: CompteursTri,
  maintenant = new Date(),
): Promise<void> {
  const contact = contactDuMail(ctx, mail);
  if (rdv.annule) return annuler(ctx, mail, rdv, compteurs, contact, maintenant);

  const cle = rdv.ics_uid ? `ics:${rdv.ics_uid}` : `rdv:${cleMessage(ctx, mail)}:${rdv.debut.toISOString()}`;
  const plateforme = rdv.methode === "texte" && PLATEFORMES_RESERVATION.some((p) => minuscules(mail.de).includes(p));
  const qui = contact ? contact.societe || contact.nom || "" : mail.de_nom;
  const titre = couper(
    rdv.methode === "texte" && qui && !plateforme && !minuscules(rdv.titre).includes(minuscules(qui)) ? `${qui} · ${rdv.titre}` : rdv.titre,
    200,
  );
  const reel = !rdv.voyage && (contact !== undefined || rdv.demande || plateforme);
  const fin = rdv.fin ?? (rdv.journee ? null : new Date(rdv.debut.getTime() + HEURE_MS));
  const resume = couper(`${libelleDate(rdv, maintenant)} · ${titre}`, 300);
  const entree = await noterTri(
    ctx,
    mail,
    cle,
    "rdv",
    {
      methode: rdv.methode,
      resume,
      details: { debut: rdv.debut.toISOString(), fin: fin?.toISOString() ?? null, journee: rdv.journee, sequence: rdv.sequence ?? 0 },
    },
    compteurs,
  );
  if (!entree) {
    if (rdv.ics_uid) await deplacer(ctx, cle, rdv, titre, fin, resume, maintenant);
    return;
  }

  const date = dateDuMail(mail);
  const statut = rdv.demande ? "a_confirmer" : reel ? "confirme" : "prevu";
  let ajoute: { id: string };
  try {
    ajoute = valeurDe(
      await base
        .from("evenements")
        .insert({
          entreprise_id: ctx.e,
          titre,
          type: reel ? "rdv" : "autre",
          debut: rdv.debut.toISOString(),
          fin: fin?.toISOString() ?? null,
          journee: rdv.journee,
          lieu: rdv.lieu,
          note: couper(
            `Ajouté par Vestrio depuis un mail de ${expediteurTri(mail)}${date ? ` du ${date}` : ""} : « ${couper(mail.objet, 120)} »`,
            500,
          ),
          contact_id: contact?.id ?? null,
          statut,
          source: "mail",
          source_id: couper(cle, 500),
          source_mail: sourceMail(ctx, mail, rdv.ics_uid ? { ics_uid: rdv.ics_uid } : {}),
        })
        .select("id")
        .single(),
    ) as { id: string };
  } catch (e) {
    if (estDoublon(e)) await majTri(entree.id, { statut: "deja" });
    else await etapeEchouee(entree.id, compteurs, e);
    return;
  }
  await majTri(entree.id, {
    statut: "fait",
    evenement_id: ajoute.id,
    details: { ...entree.details, statut: rdv.demande ? "a_confirmer" : "confirme" },
  });
  compteurs.rdv += 1;
  compteurs.dernier = { type: "rdv", resume };
}
