// Money that reaches the firm: the payouts it should expect (App Store and Google Play months,
// Impact commissions, sent invoices) and the payouts recorded as arrived (paid invoices among them);
// the money arrived over a month or a period, the base of the social-contribution estimates, is
// summed by the service.
import { arrondiCents, jourIso, lireNombre, midiDuJour } from "../kit/format";
import type { Vente } from "../donnees/lignes";
import type { DocumentVente } from "./documents";
import { jourDe } from "./finances";

export interface VersementRecu {
  cle: string;
  recu_le: string;
  montant?: unknown;
  note?: string | null;
}

export interface VersementPrevu {
  source: string;
  date: string;
  montant?: unknown;
  libelle?: string | null;
}

export interface VersementAttendu {
  cle: string;
  source: "apple" | "google" | "impact" | "facture";
  titre: string;
  detail: string;
  prevu: Date;
  estime: number;
  nb: number;
  recu?: VersementRecu;
  ecart?: number;
}

export interface MoisVersement {
  cle: string;
  titre: string;
  debut: string;
  fin: string;
  prevu: Date;
}

const JOUR_MS = 86_400_000;
const MOIS_LONG = new Intl.DateTimeFormat("fr-FR", { month: "long", year: "numeric" });

/** A calendar day as a count of days, free of daylight-saving shifts. */
const numero = (a: number, m: number, j: number) => Date.UTC(a, m, j) / JOUR_MS;
const depuisNumero = (n: number) => {
  const d = new Date(n * JOUR_MS);
  return { a: d.getUTCFullYear(), m: d.getUTCMonth(), j: d.getUTCDate() };
};
const jourTexte = (n: number) => {
  const { a, m, j } = depuisNumero(n);
  return `${a}-${String(m + 1).padStart(2, "0")}-${String(j).padStart(2, "0")}`;
};
const midiDe = (n: number) => {
  const { a, m, j } = depuisNumero(n);
  return new Date(a, m, j, 12);
};
const nomMoisAnnee = (a: number, m: number) => MOIS_LONG.format(new Date(a, m, 15, 12));

/** The day after the last Saturday on or before 30 September: the App Store fiscal year's first day. */
export function debutAnneeFiscaleApple(annee: number): string {
  return jourTexte(debutApple(annee));
}

function debutApple(annee: number): number {
  const trente = numero(annee, 8, 30);
  const jourSemaine = new Date(trente * JOUR_MS).getUTCDay();
  return trente - ((jourSemaine + 1) % 7) + 1;
}

const SEMAINES = [0, 5, 9, 13, 18, 22, 26, 31, 35, 39, 44, 48, 52];

function jourLocal(date: string | Date): number {
  const jour = typeof date === "string" ? jourDe(date) : jourIso(date);
  const [a, m, j] = jour.split("-").map(Number);
  return numero(a, m - 1, j);
}

export function moisFiscalApple(date: string | Date): MoisVersement {
  const jour = jourLocal(date);
  const annee = depuisNumero(jour).a;
  const debut = jour >= debutApple(annee) ? debutApple(annee) : debutApple(annee - 1);
  const anneeDebut = depuisNumero(debut).a;
  const suivant = debutApple(anneeDebut + 1);
  const semaines = Math.floor((jour - debut) / 7);
  let i = SEMAINES.findIndex((_, k) => k < 12 && SEMAINES[k + 1] > semaines);
  if (i < 0) i = 11;
  const premier = debut + SEMAINES[i] * 7;
  const dernier = i === 11 ? suivant - 1 : debut + SEMAINES[i + 1] * 7 - 1;
  const mois = (9 + i) % 12;
  const anneeNom = i <= 2 ? anneeDebut : anneeDebut + 1;
  return {
    cle: `apple:${anneeNom}-${String(mois + 1).padStart(2, "0")}`,
    titre: nomMoisAnnee(anneeNom, mois),
    debut: jourTexte(premier),
    fin: jourTexte(dernier),
    prevu: midiDe(dernier + 33),
  };
}

export function moisGooglePlay(date: string | Date): MoisVersement {
  const { a, m } = depuisNumero(jourLocal(date));
  return {
    cle: `google:${a}-${String(m + 1).padStart(2, "0")}`,
    titre: nomMoisAnnee(a, m),
    debut: jourTexte(numero(a, m, 1)),
    fin: jourTexte(numero(a, m + 1, 0)),
    prevu: new Date(a, m + 1, 15, 12),
  };
}

/** What the payouts and the money arrived need of a document. */
export interface DocumentEncaisse {
  id?: string;
  type: DocumentVente["type"];
  numero: string;
  statut: DocumentVente["statut"];
  client_nom: string;
  date_emission: string;
  echeance: string | null;
  total_ttc?: DocumentVente["total_ttc"];
  payee_le?: string | null;
}

const EN_ATTENTE = "impact:en-attente";

/** The sources of the only sales whose payouts `versementsAttendus` expects: the two stores and the ticket commissions. */
export const SOURCES_VERSEES = ["brenmoorplus_apple", "brenmoorplus_google", "impact"];
const jourPaiement = (d: DocumentEncaisse) => (d.payee_le || d.date_emission || "").slice(0, 10);

/** The payouts the firm should expect, earliest first. */
export function versementsAttendus(
  ventes: Vente[],
  recus: VersementRecu[],
  documents: DocumentEncaisse[],
  prevus: VersementPrevu[] = [],
  maintenant = new Date(),
): VersementAttendu[] {
  const entrees = new Map<string, VersementAttendu>();
  const entree = (cle: string, creer: () => VersementAttendu) => {
    const connue = entrees.get(cle);
    if (connue) return connue;
    const nouvelle = creer();
    entrees.set(cle, nouvelle);
    return nouvelle;
  };
  for (const v of ventes) {
    const magasin = v.source === "brenmoorplus_apple" ? "apple" : v.source === "brenmoorplus_google" ? "google" : null;
    if (magasin) {
      const mois = magasin === "apple" ? moisFiscalApple(v.date) : moisGooglePlay(v.date);
      const e = entree(mois.cle, () => ({
        cle: mois.cle,
        source: magasin,
        titre: `${magasin === "apple" ? "App Store" : "Google Play"} · ventes de ${mois.titre}`,
        detail: `${mois.debut} → ${mois.fin}`,
        prevu: mois.prevu,
        estime: 0,
        nb: 0,
      }));
      e.estime += lireNombre(v.net);
      e.nb += 1;
    } else if (v.source === "impact" && v.details?.paye !== true) {
      const e = entree(EN_ATTENTE, () => ({
        cle: EN_ATTENTE,
        source: "impact",
        titre: "Impact · commissions billets",
        detail: "versées par Impact une fois validées (date annoncée sur leur site)",
        prevu: new Date(maintenant.getTime() + 30 * JOUR_MS),
        estime: 0,
        nb: 0,
      }));
      e.estime += lireNombre(v.net);
      e.nb += 1;
    }
  }
  for (const d of documents) {
    if (d.type !== "facture" || !d.id || !(d.echeance || d.date_emission)) continue;
    const cle = `facture:${d.id}`;
    const facture = {
      cle,
      source: "facture" as const,
      titre: `Facture ${d.numero}`,
      detail: d.client_nom ?? "",
      estime: lireNombre(d.total_ttc),
      nb: 1,
    };
    if (d.statut === "envoyee") entrees.set(cle, { ...facture, prevu: midiDuJour(d.echeance || d.date_emission) });
    // A paid invoice is money arrived on its payment day, as the money-arrived figures count it.
    if (d.statut === "payee") {
      const jour = jourPaiement(d);
      entrees.set(cle, { ...facture, prevu: midiDuJour(jour), recu: { cle, recu_le: jour, montant: facture.estime }, ecart: 0 });
    }
  }
  const recuesCles = new Set(recus.map((r) => r.cle));
  for (const p of prevus) {
    if (p.source !== "impact") continue;
    const cle = `impact:${p.date.slice(0, 10)}`;
    if (recuesCles.has(cle)) continue;
    const e = entree(cle, () => ({
      cle,
      source: "impact",
      titre: "Impact · paiement annoncé",
      detail: "",
      prevu: midiDuJour(p.date),
      estime: 0,
      nb: 0,
    }));
    e.estime += lireNombre(p.montant);
    e.nb += 1;
    const libelle = (p.libelle ?? "").replace("Ticketnet Ticketmaster ", "Ticketmaster ");
    if (libelle) e.detail = e.detail ? `${e.detail}, ${libelle}` : libelle;
    const attente = entrees.get(EN_ATTENTE);
    if (attente) attente.estime -= lireNombre(p.montant);
  }
  for (const r of recus) {
    if (r.cle.startsWith("impact:") && r.cle !== EN_ATTENTE) {
      const attente = entrees.get(EN_ATTENTE);
      if (attente) attente.estime = Math.max(0, attente.estime - lireNombre(r.montant));
      entrees.set(r.cle, {
        cle: r.cle,
        source: "impact",
        titre: "Impact · versement",
        detail: r.note ?? "",
        prevu: midiDuJour(r.recu_le),
        estime: lireNombre(r.montant),
        nb: 0,
        recu: r,
        ecart: 0,
      });
    } else {
      const e = entrees.get(r.cle);
      if (e) {
        e.recu = r;
        e.ecart = arrondiCents(lireNombre(r.montant) - e.estime);
      }
    }
  }
  for (const e of entrees.values()) e.estime = arrondiCents(e.estime);
  return [...entrees.values()].sort((a, b) => a.prevu.getTime() - b.prevu.getTime());
}

export function libelleVersement(cle: string): string {
  const m = /^(apple|google):(\d{4})-(\d{2})$/.exec(cle);
  if (m) return `${m[1] === "apple" ? "App Store" : "Google Play"} · ventes de ${nomMoisAnnee(Number(m[2]), Number(m[3]) - 1)}`;
  if (cle.startsWith("impact:")) return "Impact · commissions billets";
  return cle;
}
