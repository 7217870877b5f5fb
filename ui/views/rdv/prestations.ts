// The firm data that appointments and the public booking page rest on: services (catalogue rows of
// type `prestation`), the weekly opening hours and the online booking settings.
import { ADRESSE_SERVICE } from "../../parametres";
import { lireNombre } from "../../kit";
import type { Produit, ReservationReglages } from "../../donnees/lignes";

export const COULEURS_PRESTATION = ["rouge", "orange", "vert", "bleu", "violet", "gris"] as const;
export type CouleurPrestation = (typeof COULEURS_PRESTATION)[number];

export const TEINTES_PRESTATION: Record<CouleurPrestation, string> = {
  rouge: "#E5484D",
  orange: "#F08C2E",
  vert: "#30A46C",
  bleu: "#3E8EF7",
  violet: "#8E4EC6",
  gris: "#8B8D98",
};

export const NOMS_COULEURS: Record<CouleurPrestation, string> = {
  rouge: "Rouge",
  orange: "Orange",
  vert: "Vert",
  bleu: "Bleu",
  violet: "Violet",
  gris: "Gris",
};

/** The colour of a service in the agenda: its own, else the firm's. */
export function teintePrestation(p: Pick<Produit, "couleur"> | null | undefined, couleurEntreprise: string): string {
  const c = p?.couleur as CouleurPrestation | null | undefined;
  return c && c in TEINTES_PRESTATION ? TEINTES_PRESTATION[c] : couleurEntreprise;
}

export const estPrestation = (p: Produit) => p.type === "prestation";
export const prestationsActives = (produits: Produit[]) => produits.filter((p) => estPrestation(p) && p.actif !== false);

const arrondi = (x: number, decimales: number) => {
  const f = 10 ** decimales;
  return Math.round((x + Number.EPSILON) * f) / f;
};

/** The price including VAT, to the cent; an empty VAT counts as 0. */
export const prixTtc = (p: Pick<Produit, "prix_ht" | "tva">) => arrondi(lireNombre(p.prix_ht) * (1 + lireNombre(p.tva) / 100), 2);

/** The price before VAT stored for a typed price including VAT, to four decimals. */
export const prixHtDepuisTtc = (ttc: number, tva: number) => arrondi(ttc / (1 + tva / 100), 4);

/** A typed duration: its digits kept within 5..720 minutes, 60 when empty. */
export function dureeSaisie(texte: string): number {
  const chiffres = texte.replace(/\D/g, "");
  if (!chiffres) return 60;
  return Math.min(720, Math.max(5, Number(chiffres)));
}

export const TAUX_TVA = [0, 5.5, 10, 20];

export const CLES_JOURS = ["dim", "lun", "mar", "mer", "jeu", "ven", "sam"] as const;
export type CleJour = (typeof CLES_JOURS)[number];
/** The days from Monday, as the editors list them. */
export const JOURS_ORDRE: CleJour[] = ["lun", "mar", "mer", "jeu", "ven", "sam", "dim"];
export const JOURS_SEMAINE: Record<CleJour, string> = {
  lun: "Lundi",
  mar: "Mardi",
  mer: "Mercredi",
  jeu: "Jeudi",
  ven: "Vendredi",
  sam: "Samedi",
  dim: "Dimanche",
};

export type Horaires = Partial<Record<CleJour, string[]>>;

/** The firm's opening hours as stored, anything unreadable counting as closed. */
export function lireHoraires(valeur: unknown): Horaires {
  if (!valeur || typeof valeur !== "object" || Array.isArray(valeur)) return {};
  const h: Horaires = {};
  for (const cle of CLES_JOURS) {
    const liste = (valeur as Record<string, unknown>)[cle];
    if (Array.isArray(liste)) h[cle] = liste.filter((x): x is string => typeof x === "string");
  }
  return h;
}

/** The opening pairs of a day as minutes of the day; a lone last time is dropped. */
export function pairesDuJour(horaires: Horaires, cle: CleJour): [number, number][] {
  const liste = horaires[cle] ?? [];
  const paires: [number, number][] = [];
  for (let i = 0; i + 1 < liste.length; i += 2) {
    const o = minutesDe(liste[i]);
    const f = minutesDe(liste[i + 1]);
    if (o !== null && f !== null && f > o) paires.push([o, f]);
  }
  return paires;
}

export function minutesDe(hhmm: string): number | null {
  const m = /^(\d{1,2}):(\d{2})$/.exec(hhmm.trim());
  return m ? Number(m[1]) * 60 + Number(m[2]) : null;
}

export const texteHeure = (minutes: number) =>
  `${String(Math.floor(minutes / 60)).padStart(2, "0")}:${String(minutes % 60).padStart(2, "0")}`;

export const estOuvert = (horaires: Horaires, cle: CleJour) => (horaires[cle]?.length ?? 0) >= 2;

/** Ticking a day opens it morning and afternoon; unticking closes it. */
export function cocherJour(horaires: Horaires, cle: CleJour, ouvert: boolean): Horaires {
  return { ...horaires, [cle]: ouvert ? ["09:00", "12:00", "14:00", "18:00"] : [] };
}

export function ajouterPause(horaires: Horaires, cle: CleJour): Horaires {
  return { ...horaires, [cle]: [...(horaires[cle] ?? []).slice(0, 2), "14:00", "18:00"] };
}

export function journeeContinue(horaires: Horaires, cle: CleJour): Horaires {
  return { ...horaires, [cle]: (horaires[cle] ?? []).slice(0, 2) };
}

export function changerHeure(horaires: Horaires, cle: CleJour, rang: number, valeur: string): Horaires {
  const liste = [...(horaires[cle] ?? [])];
  liste[rang] = valeur;
  return { ...horaires, [cle]: liste };
}

/** "Ouvert lun, mar, …", or "Horaires à régler" when no day is open. */
export function resumeOuverture(horaires: Horaires): string {
  const jours = JOURS_ORDRE.filter((c) => estOuvert(horaires, c)).map((c) => JOURS_SEMAINE[c].slice(0, 3).toLowerCase());
  return jours.length ? `Ouvert ${jours.join(", ")}` : "Horaires à régler";
}

export const REGLAGES_RESERVATION_DEFAUT: Omit<ReservationReglages, "entreprise_id"> = {
  actif: false,
  confirmation: "manuelle",
  delai_min_heures: 2,
  jours_max: 30,
  message: "",
};

export const DELAIS_RESERVATION = [0, 1, 2, 4, 12, 24, 48, 72];
export const HORIZONS_RESERVATION = [7, 14, 30, 60, 90];
export const MESSAGE_MAX = 500;

export function libelleDelai(heures: number): string {
  if (heures === 0) return "Jusqu'au dernier moment";
  if (heures >= 24) return `${heures / 24} jour${heures > 24 ? "s" : ""} avant`;
  return `${heures} h avant`;
}

/** The address of the firm's public booking page. */
export const lienReservation = (slug: string) => `${ADRESSE_SERVICE}/functions/v1/reserver?e=${encodeURIComponent(slug)}`;
