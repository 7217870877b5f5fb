// The firm's connected mailboxes and the merged inbox, cached and shared between pages.
import { useEffect, useState } from "react";
import { commandesNatives } from "./commandesNatives";
import type { Compte, CompteBranche, MailResume } from "./typesNatifs";

const REUTILISATION_COMPTES_MS = 120_000;
const REUTILISATION_RECEPTION_MS = 115_000;
export const EVENEMENT_BOITES = "brenmoor-boites";

export interface MailRecu extends MailResume {
  cle: string;
  dossier: "INBOX";
}

export interface Reception {
  total: number;
  liste: MailRecu[];
}

const comptes = new Map<string, { quand: number; promesse: Promise<CompteBranche[]> }>();
const receptions = new Map<string, { quand: number; promesse: Promise<Reception> }>();

export function boitesMail(slug: string, forcer = false): Promise<CompteBranche[]> {
  const connu = comptes.get(slug);
  if (connu && !forcer && Date.now() - connu.quand < REUTILISATION_COMPTES_MS) return connu.promesse;
  // An answer that is not a list (a shell without the mail module) counts as no mailbox.
  const promesse = commandesNatives.mail.comptes(slug).then(
    (liste) => (Array.isArray(liste) ? liste : []),
    () => {
      if (comptes.get(slug)?.promesse === promesse) comptes.delete(slug);
      return [] as CompteBranche[];
    },
  );
  comptes.set(slug, { quand: Date.now(), promesse });
  return promesse;
}

/** Forgets both caches and tells the mounted views that the mailboxes changed. */
export function boitesChangees(): void {
  comptes.clear();
  receptions.clear();
  window.dispatchEvent(new Event(EVENEMENT_BOITES));
}

/** The mailboxes of the firm whose slug is given, reloaded when they change; undefined while they load. */
export function useBoitesMail(slug: string | undefined): { boites: CompteBranche[] | undefined; recharger: () => void } {
  const [etat, setEtat] = useState<{ slug: string | undefined; boites: CompteBranche[] | undefined }>({ slug, boites: undefined });
  useEffect(() => {
    if (!slug) return;
    let actif = true;
    const charger = () =>
      void boitesMail(slug).then((boites) => {
        if (actif) setEtat({ slug, boites });
      });
    charger();
    window.addEventListener(EVENEMENT_BOITES, charger);
    return () => {
      actif = false;
      window.removeEventListener(EVENEMENT_BOITES, charger);
    };
  }, [slug]);
  return { boites: etat.slug === slug ? etat.boites : undefined, recharger: boitesChangees };
}

export function useBoiteMail(slug: string | undefined): {
  compte: Compte | null | undefined;
  cle: string | undefined;
  boites: CompteBranche[] | undefined;
  recharger: () => void;
} {
  const { boites, recharger } = useBoitesMail(slug);
  return { compte: boites === undefined ? undefined : (boites[0]?.compte ?? null), cle: boites?.[0]?.cle, boites, recharger };
}

/** The first page of every inbox at once, merged and sorted by instant, newest first. */
export function chargerReception(boites: CompteBranche[], recherche?: string | null): Promise<Reception> {
  const promesse = Promise.all(
    boites.map(({ cle }) =>
      commandesNatives.mail
        .liste(cle, "INBOX", 0, recherche || null)
        .then(([total, liste]) => ({ total, liste: liste.map((m): MailRecu => ({ ...m, cle, dossier: "INBOX" })) }))
        .catch(() => ({ total: 0, liste: [] as MailRecu[] })),
    ),
  ).then((parBoite) => ({
    total: parBoite.reduce((s, b) => s + b.total, 0),
    liste: parBoite
      .flatMap((b) => b.liste)
      .map((m) => ({ m, t: Date.parse(m.date) }))
      .sort((a, b) => (Number.isNaN(b.t) ? -Infinity : b.t) - (Number.isNaN(a.t) ? -Infinity : a.t))
      .map(({ m }) => m),
  }));
  if (!recherche) receptions.set(boites.map((b) => b.cle).join("|"), { quand: Date.now(), promesse });
  return promesse;
}

export function receptionCommune(boites: CompteBranche[], recherche?: string | null): Promise<Reception> {
  if (recherche) return chargerReception(boites, recherche);
  const connu = receptions.get(boites.map((b) => b.cle).join("|"));
  if (connu && Date.now() - connu.quand < REUTILISATION_RECEPTION_MS) return connu.promesse;
  return chargerReception(boites);
}

/** Unread messages among the first page of each inbox of the firm. */
export async function mailsNonLus(slug: string): Promise<number> {
  const boites = await boitesMail(slug);
  if (boites.length === 0) return 0;
  const { liste } = await receptionCommune(boites);
  return liste.filter((m) => !m.lu).length;
}
