// What the dashboard's blocks read and how they count it: my tasks, waiting and late invoices,
// quotes without answer, money figures' titles, the period bounds at Paris midnight.
import { jourIso, lireNombre } from "../../kit";
import { variation } from "../graphique/chiffres";
import { libellePeriode, type Periode } from "../graphique/periodes";

export const JOUR_MS = 86_400_000;

export interface Tache {
  id: string;
  titre: string;
  statut: string;
  priorite: string | null;
  echeance: string | null;
  assigne: string | null;
}
export interface Facture {
  id: string;
  type: string;
  statut: string;
  numero: string;
  client_nom: string;
  total_ttc: number | string;
  date_emission: string;
  echeance: string | null;
}

export const mesTaches = (taches: Tache[], moi: string | undefined) =>
  taches.filter((t) => t.statut !== "fait" && (!t.assigne || t.assigne === moi));

/** Open tasks by due date (none last), then high priority first. */
export function tachesTriees(taches: Tache[]): Tache[] {
  return [...taches].sort((a, b) => {
    const ea = a.echeance ?? "9999-99-99";
    const eb = b.echeance ?? "9999-99-99";
    if (ea !== eb) return ea < eb ? -1 : 1;
    return Number(b.priorite === "haute") - Number(a.priorite === "haute");
  });
}

export const enAttente = (f: Facture[]) => f.filter((x) => x.type === "facture" && x.statut === "envoyee");
export const enRetard = (f: Facture[], aujourdhui = jourIso()) => enAttente(f).filter((x) => x.echeance && x.echeance < aujourdhui);
export const total = (f: Facture[]) => f.reduce((t, x) => t + lireNombre(x.total_ttc), 0);

export interface ARelancer {
  facture: Facture;
  jours: number;
  devis: boolean;
}

/** Late invoices, oldest due date first, then quotes sent more than 7 days ago without answer. */
export function aRelancer(factures: Facture[], maintenant = Date.now()): ARelancer[] {
  const jours = (jour: string) => Math.max(1, Math.round((maintenant - new Date(`${jour}T00:00:00`).getTime()) / JOUR_MS));
  const retard = enRetard(factures, jourIso(new Date(maintenant)))
    .sort((a, b) => String(a.echeance).localeCompare(String(b.echeance)))
    .map((f) => ({ facture: f, jours: jours(f.echeance as string), devis: false }));
  const devis = factures
    .filter((f) => f.type === "devis" && f.statut === "envoyee")
    .map((f) => ({ facture: f, jours: jours(f.date_emission), devis: true }))
    .filter((x) => (maintenant - new Date(`${x.facture.date_emission}T00:00:00`).getTime()) / JOUR_MS > 7);
  return [...retard, ...devis];
}

/** The labels of the sales' sources; any other source id is shown as it is. */
export const SOURCES_ACCUEIL: Record<string, string> = {
  caisse: "Caisse",
  shopify: "Boutique",
  brenmoorplus_apple: "Brenmoor+ · App Store",
  brenmoorplus_google: "Brenmoor+ · Google Play",
  impact: "Affiliation",
  facture: "Factures",
};

export const nomSource = (source: string) => SOURCES_ACCUEIL[source] ?? source;

export interface Comparaison {
  texte: string;
  ton?: "vert" | "rouge" | "orange";
}

/** A figure against the previous period: its change and "vs <period>", green when good (for expenses, `hausseMauvaise`, a rise is bad). */
export function comparaisonChiffre(
  valeur: number,
  precedent: number,
  avant: Pick<Periode, "debut" | "fin">,
  hausseMauvaise = false,
): Comparaison {
  const libelle = libellePeriode(avant);
  const v = variation(valeur, precedent, "euros");
  if (!v) return { texte: valeur === 0 && precedent === 0 ? `Rien non plus sur ${libelle}` : `Rien à comparer sur ${libelle}` };
  const bon = hausseMauvaise ? -v.signe : v.signe;
  return { texte: `${v.texte} vs ${libelle}`, ton: bon > 0 ? "vert" : bon < 0 ? "rouge" : undefined };
}

export interface ReglagesArgent {
  montant: "brut" | "net";
  en_attente: boolean;
  exclues: string[];
}

export function reglagesArgent(argent: unknown): ReglagesArgent {
  const a = (typeof argent === "object" && argent !== null ? argent : {}) as Record<string, unknown>;
  return {
    montant: a.montant === "brut" ? "brut" : "net",
    en_attente: a.en_attente === true,
    exclues: Array.isArray(a.exclues) ? a.exclues.map(String) : [],
  };
}

export function libelleArgent(r: ReglagesArgent): string {
  if (r.montant === "brut") return r.en_attente ? "Chiffre d'affaires" : "Payé par les clients";
  return r.en_attente ? "Reçu et à recevoir" : "Reçu sur le compte";
}

export function aideArgent(r: ReglagesArgent): string {
  const n = r.exclues.length;
  return (
    `Ventes en ligne, caisse et factures payées : ` +
    (r.montant === "brut" ? "ce que les clients ont payé (TTC)" : "ce qui arrive sur ton compte, après les commissions des plateformes") +
    (r.en_attente ? ", y compris l'argent validé pas encore versé" : ", seulement l'argent déjà versé") +
    (n > 0 ? `, sans ${n} source${n > 1 ? "s" : ""}` : "") +
    "."
  );
}

/** 00:00 in Paris on a day, as an instant: the offset is looked up at UTC midnight, then again at the instant it gives. */
export function minuitParis(jour: string): Date {
  const [a, m, j] = jour.split("-").map(Number);
  const decalage = (t: number) => {
    const parties = new Intl.DateTimeFormat("en-GB", {
      timeZone: "Europe/Paris",
      hourCycle: "h23",
      year: "numeric",
      month: "2-digit",
      day: "2-digit",
      hour: "2-digit",
      minute: "2-digit",
    }).formatToParts(new Date(t));
    const v = (type: string) => Number(parties.find((p) => p.type === type)?.value);
    return Date.UTC(v("year"), v("month") - 1, v("day"), v("hour"), v("minute")) - t;
  };
  const utc = Date.UTC(a, m - 1, j);
  const premier = utc - decalage(utc);
  return new Date(utc - decalage(premier));
}

export function bornesPeriode(p: Pick<Periode, "debut" | "fin">): { de: string; a: string } {
  const [a, m, j] = p.fin.split("-").map(Number);
  const lendemain = new Date(Date.UTC(a, m - 1, j + 1)).toISOString().slice(0, 10);
  return { de: minuitParis(p.debut).toISOString(), a: minuitParis(lendemain).toISOString() };
}
