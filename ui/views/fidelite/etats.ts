// What the loyalty page lists: the recent visitors and those to ask for a review, the lapsed
// customers and those to remind, the rewards to give, and the journal of messages and rewards; and
// which visit of which customer the automatic sender asks about.
import type { Contact, EnvoiFidelite, ReglagesFidelite, Utilisation } from "../../donnees/lignes";
import type { Ton } from "../../kit";
import { joursDepuis, peutRecevoir, type Accord, type FicheFidelite, type Passage } from "./regles";

export const DELAI_AVIS_JOURS = 180;
export const RECENTS_JOURS = 30;
export const FENETRE_AUTO_JOURS = 3;
export const LOT_AUTO = 20;
const JOUR_MS = 86_400_000;
const HEURE_MS = 3_600_000;

export type EtatAvis = "demande" | "oppose" | "sans" | "coord" | "a_faire";
export type EtatRetour = "relance" | "oppose" | "sans" | "coord" | "a_faire";

export interface Etat<T extends string> {
  id: T;
  texte: string;
  ton?: Ton;
}

/** The newest request of a kind to a customer that did not fail. */
export function derniereDemande(envois: EnvoiFidelite[], contactId: string, type: "avis" | "retour"): EnvoiFidelite | undefined {
  return envois
    .filter((e) => e.contact_id === contactId && e.type === type && e.statut !== "echec")
    .sort((a, b) => Date.parse(b.created_at) - Date.parse(a.created_at))[0];
}

const dateCourteFr = (d: string) => new Date(d).toLocaleDateString("fr-FR", { day: "numeric", month: "short" });

function etatCommun(c: Contact, accord: Accord): Etat<"oppose" | "sans" | "coord"> | null {
  if (accord === "non") return { id: "oppose", texte: "Ne veut plus de messages", ton: "rouge" };
  if (accord === "sans") return { id: "sans", texte: "Pas d'accord", ton: "orange" };
  if (!c.email && !c.telephone) return { id: "coord", texte: "Ni e-mail ni téléphone" };
  return null;
}

export function etatAvis(f: FicheFidelite, accord: Accord, envois: EnvoiFidelite[], maintenant = Date.now()): Etat<EtatAvis> {
  const d = derniereDemande(envois, f.c.id, "avis");
  if (d && maintenant - Date.parse(d.created_at) < DELAI_AVIS_JOURS * JOUR_MS)
    return { id: "demande", texte: `Demandé le ${dateCourteFr(d.created_at)}`, ton: "vert" };
  return etatCommun(f.c, accord) ?? { id: "a_faire", texte: "À demander", ton: "accent" };
}

export function etatRetour(f: FicheFidelite, accord: Accord, envois: EnvoiFidelite[]): Etat<EtatRetour> {
  const d = derniereDemande(envois, f.c.id, "retour");
  if (d && f.dernier && d.created_at > f.dernier) return { id: "relance", texte: `Relancé le ${dateCourteFr(d.created_at)}`, ton: "vert" };
  return etatCommun(f.c, accord) ?? { id: "a_faire", texte: "À relancer", ton: "accent" };
}

const parDernier = (a: FicheFidelite, b: FicheFidelite) => (b.dernier ?? "").localeCompare(a.dernier ?? "");

export function visiteursRecents(fiches: FicheFidelite[], maintenant = Date.now()): FicheFidelite[] {
  return fiches.filter((f) => f.dernier && joursDepuis(f.dernier, maintenant) <= RECENTS_JOURS).sort(parDernier);
}

export function clientsPerdus(fiches: FicheFidelite[], r: ReglagesFidelite, futurs: Set<string>, maintenant = Date.now()): FicheFidelite[] {
  return fiches
    .filter((f) => f.c.type === "client" && f.dernier && joursDepuis(f.dernier, maintenant) >= r.retour_jours && !futurs.has(f.c.id))
    .sort((a, b) => -parDernier(a, b));
}

export function presqueLa(f: FicheFidelite, seuil: number): boolean {
  return f.dispo === 0 && f.solde > 0 && f.reste <= Math.max(1, Math.ceil(seuil * 0.2));
}

/**
 * The visits the automatic sender asks about now: for each customer who may be written to, has an
 * e-mail and was not asked in the last 180 days, his newest visit made since the switch was turned
 * on, at least the delay ago and at most three days ago, that no message names yet; at most 20.
 */
export function candidatsAvis(
  fiches: FicheFidelite[],
  envois: EnvoiFidelite[],
  r: ReglagesFidelite,
  accord: (f: FicheFidelite) => Accord,
  maintenant = Date.now(),
): { f: FicheFidelite; passage: Passage }[] {
  if (!r.avis_auto_depuis) return [];
  const depuis = Date.parse(r.avis_auto_depuis);
  const avant = maintenant - r.avis_delai_heures * HEURE_MS;
  const fenetre = maintenant - FENETRE_AUTO_JOURS * JOUR_MS;
  const demandes = new Set(
    envois
      .filter((e) => e.type === "avis" && e.statut !== "echec" && maintenant - Date.parse(e.created_at) < DELAI_AVIS_JOURS * JOUR_MS)
      .map((e) => e.contact_id),
  );
  const traitees = new Set(envois.map((e) => e.origine).filter(Boolean));
  const candidats: { f: FicheFidelite; passage: Passage }[] = [];
  for (const f of fiches) {
    if (demandes.has(f.c.id) || !f.c.email || !peutRecevoir(accord(f))) continue;
    const passage = f.passages.find((p) => {
      const t = Date.parse(p.date);
      return t >= depuis && t <= avant && t >= fenetre;
    });
    if (passage && !traitees.has(passage.origine)) candidats.push({ f, passage });
  }
  return candidats.slice(0, LOT_AUTO);
}

export interface LigneJournal {
  id: string;
  date: string;
  quoi: "avis" | "retour" | "desinscription" | "recompense";
  contact: Contact | undefined;
  detail: string;
  canal: string;
  statut: Etat<string>;
  par: string | null;
  auto: boolean;
}

const QUOI: Record<string, string> = {
  avis: "Demande d'avis",
  retour: "Rappel de retour",
  desinscription: "Désinscription",
  recompense: "Récompense utilisée",
};
export const libelleQuoi = (q: LigneJournal["quoi"]) => QUOI[q];

function statutEnvoi(e: EnvoiFidelite): Etat<string> {
  if (e.statut === "envoye")
    return e.type === "desinscription" ? { id: "note", texte: "Noté", ton: "orange" } : { id: "envoye", texte: "Envoyé", ton: "vert" };
  if (e.statut === "prepare") return { id: "prepare", texte: "SMS préparé", ton: "accent" };
  if (e.statut === "echec") return { id: "echec", texte: "Échec", ton: "rouge" };
  return { id: "en_cours", texte: "En cours" };
}

export function lignesJournal(
  envois: EnvoiFidelite[],
  utilisations: Utilisation[],
  contacts: Map<string, Contact>,
  unite: (n: number) => string,
): LigneJournal[] {
  const messages: LigneJournal[] = envois.map((e) => ({
    id: `envoi:${e.id}`,
    date: e.created_at,
    quoi: e.type === "avis" || e.type === "retour" ? e.type : "desinscription",
    contact: e.contact_id ? contacts.get(e.contact_id) : undefined,
    detail: e.objet,
    canal: e.canal === "mail" ? "E-mail" : e.canal === "sms" ? "SMS" : "Lien du message",
    statut: statutEnvoi(e),
    par: e.par,
    auto: e.auto,
  }));
  const recompenses: LigneJournal[] = utilisations.map((u) => ({
    id: `recompense:${u.id}`,
    date: u.created_at,
    quoi: "recompense",
    contact: contacts.get(u.contact_id),
    detail: u.note ? `${u.recompense} · ${u.note}` : u.recompense,
    canal: "—",
    statut: { id: "recompense", texte: `−${u.points} ${unite(u.points)}`, ton: "violet" },
    par: u.par,
    auto: false,
  }));
  return [...messages, ...recompenses].sort((a, b) => Date.parse(b.date) - Date.parse(a.date));
}

export function regleCarte(r: ReglagesFidelite): string {
  return r.mode === "points"
    ? `${r.points_par_euro} point${r.points_par_euro > 1 ? "s" : ""} par euro · ${r.points_requis} points = ${r.recompense_points}`
    : `${r.passages_requis} passages = ${r.recompense_passages}`;
}
