// One appointment read in the plain text of a mail that speaks of a booking: the quoted reply cut
// off, the dates and times written in French or English, each resolved in Paris time.
import type { RdvTrouve } from "./types";
import {
  ANNULATION_DANS_LE_CORPS,
  ANNULATION_NOMMEE,
  MOTS_ANNULATION,
  MOTS_CONFIRMATION,
  MOTS_DEMANDE,
  MOTS_DESABONNEMENT,
  MOTS_RESERVATION,
  MOTS_VOYAGE,
} from "./vocabulaire";
import { dateZone, HEURE_MS, JOUR_MS, partiesParis } from "./zones";

const TEXTE_MAX = 8000;
const PORTEE = 300;
const HORIZON_JOURS = 550;
const APRES = 40;
const AVANT = 25;

const CITATIONS = [
  /^>/im,
  /^Le .{4,120}a écrit[ \u00a0\u202f]?:/im,
  /^On .{4,120}wrote:/im,
  /^-{2,} ?(?:Original Message|Message d'origine)/im,
  /^De ?: .*\r?\n(?:Envoyé|Envoye|Date) ?:/im,
  /^From: .*\r?\n(?:Sent|Date):/im,
];

/** The mail text without its quoted reply, non-breaking spaces made plain, at most 8,000 characters. */
export function texteSansCitation(texte: string): string {
  let coupe = texte.length;
  for (const motif of CITATIONS) {
    const m = motif.exec(texte);
    if (m && m.index > 0 && m.index < coupe) coupe = m.index;
  }
  return texte
    .slice(0, coupe)
    .replace(/[\u00a0\u202f]/g, " ")
    .slice(0, TEXTE_MAX);
}

export interface Heure {
  h: number;
  mi: number;
  fin?: { h: number; mi: number };
}

export interface Mention {
  position: number;
  fin: number;
  jour?: number;
  mois?: number;
  an?: number;
  relatif?: number;
  jourSemaine?: number;
  heure?: Heure;
}

const MOIS_FR =
  "janvier|janv|février|fevrier|févr|fevr|fév|fev|mars|avril|avr|mai|juin|juillet|juil|août|" +
  "aout|septembre|sept|octobre|oct|novembre|nov|décembre|decembre|déc|dec";
const SEMAINE_FR = "lundi|mardi|mercredi|jeudi|vendredi|samedi|dimanche";
const MOIS_EN =
  "january|february|march|april|may|june|july|august|september|october|november|december|jan|feb|mar|apr|jun|jul|aug|sept|sep|oct|nov|dec";

const PREFIXES_MOIS: [string, number][] = [
  ["janv", 1],
  ["fév", 2],
  ["fev", 2],
  ["mars", 3],
  ["avr", 4],
  ["mai", 5],
  ["juin", 6],
  ["juil", 7],
  ["aoû", 8],
  ["aou", 8],
  ["sep", 9],
  ["oct", 10],
  ["nov", 11],
  ["déc", 12],
  ["dec", 12],
  ["jan", 1],
  ["feb", 2],
  ["mar", 3],
  ["apr", 4],
  ["may", 5],
  ["jun", 6],
  ["jul", 7],
  ["aug", 8],
  ["sep", 9],
  ["oct", 10],
  ["nov", 11],
  ["dec", 12],
];

export function numeroMois(nom: string): number {
  const n = nom.toLowerCase();
  return PREFIXES_MOIS.find(([p]) => n.startsWith(p))?.[1] ?? 0;
}

const SEMAINE = ["dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"];

// An hour: "midi", or 1 or 2 digits with h, heure(s) or ":" and optional minutes, or digits with am/pm.
const HEURE = String.raw`(midi|(\d{1,2}) ?(?:heures|heure|h|:) ?(\d{2})?(?!\d)(?: ?(am|pm)\b)?|(\d{1,2}) ?(am|pm)\b)`;
const HEURE_SANS_AMPM = String.raw`(midi|(\d{1,2}) ?(?:heures|heure|h|:) ?(\d{2})?(?!\d))`;
const HEURE_APRES = new RegExp(
  String.raw`^[\s,]*(?:(?:-|–|à|a|vers|de|dès|des|pour|at|@)\s*)?${HEURE}` + String.raw`(?:\s*(?:jusqu['’]à|au|à|a|-|–|to)\s*${HEURE})?`,
  "i",
);
const HEURE_AVANT = new RegExp(String.raw`(?:^|[^a-zà-ÿ])(?:à|a|vers|dès|at)\s+${HEURE_SANS_AMPM}\s*(?:,|le|du|ce|on)?\s*$`, "i");

/** Reads the groups of one HEURE: the whole, hour, minutes, am/pm, then hour and am/pm of the short form. */
function lireHeure(groupes: (string | undefined)[]): { h: number; mi: number } | null {
  const [tout, h, mi, ampm, hCourte, ampmCourt] = groupes;
  if (tout?.toLowerCase() === "midi") return { h: 12, mi: 0 };
  const brute = h ?? hCourte;
  if (brute === undefined) return null;
  let heure = Number(brute);
  const minutes = Number(mi ?? 0);
  const suffixe = (ampm ?? ampmCourt)?.toLowerCase();
  if (suffixe === "pm" && heure < 12) heure += 12;
  if (suffixe === "am" && heure === 12) heure = 0;
  if (heure > 23 || minutes > 59) return null;
  return { h: heure, mi: minutes };
}

function heureApres(suite: string): Heure | undefined {
  const m = HEURE_APRES.exec(suite);
  if (!m) return undefined;
  const debut = lireHeure(m.slice(1, 7));
  if (!debut) return undefined;
  const fin = m[7] !== undefined ? lireHeure(m.slice(7, 13)) : null;
  return fin ? { ...debut, fin } : debut;
}

function heureAvant(avant: string): Heure | undefined {
  const m = HEURE_AVANT.exec(avant);
  return (m && lireHeure(m.slice(1, 4))) || undefined;
}

type Lecteur = (m: RegExpExecArray, texte: string) => Omit<Mention, "position" | "fin" | "heure"> | null;

const anDe = (a: string | undefined) => (a === undefined ? undefined : a.length === 2 ? 2000 + Number(a) : Number(a));

const MOTIFS: [RegExp, Lecteur][] = [
  [
    new RegExp(
      String.raw`(?:(?:${SEMAINE_FR}|lun|mar|mer|jeu|ven|sam|dim)\.?\s*)?(?<!\d)` +
        String.raw`(\d{1,2})(?:er|e)?\s+(${MOIS_FR})\.?(?: ?(\d{4}))?(?![a-zà-ÿ])`,
      "gi",
    ),
    (m) => ({ jour: Number(m[1]), mois: numeroMois(m[2]), an: anDe(m[3]) }),
  ],
  [
    new RegExp(String.raw`\b(${MOIS_EN})\.?\s+(\d{1,2})(?!\d)(?:st|nd|rd|th)?(?:,?\s*(\d{4}))?`, "gi"),
    (m) => ({ jour: Number(m[2]), mois: numeroMois(m[1]), an: anDe(m[3]) }),
  ],
  [/\b(20\d{2})-(\d{2})-(\d{2})\b/g, (m) => ({ an: Number(m[1]), mois: Number(m[2]), jour: Number(m[3]) })],
  [
    /(?<![\d/.,:-])(\d{1,2})([/.-])(\d{1,2})(?:\2(\d{4}|\d{2}))?(?![\d/.,:]|-\d|\s*(?:€|eur|%|h(?![a-zà-ÿ])))/gi,
    (m) => (m[2] === "." && m[4] === undefined ? null : { jour: Number(m[1]), mois: Number(m[3]), an: anDe(m[4]) }),
  ],
  [
    /\b(?:(apr[eè]s[- ]demain)|(demain|tomorrow)|(aujourd['’]hui|ce soir|today|tonight))(?![a-zà-ÿ])/gi,
    (m) => ({ relatif: m[1] ? 2 : m[2] ? 1 : 0 }),
  ],
  [new RegExp(String.raw`\b(${SEMAINE_FR})(?:\s+prochain)?\b`, "gi"), (m) => ({ jourSemaine: SEMAINE.indexOf(m[1].toLowerCase()) })],
];

/** The date mentions of a text, by position; a mention overlapping an earlier pattern's is left out. */
export function datesDansTexte(texte: string): Mention[] {
  const mentions: Mention[] = [];
  for (const [motif, lire] of MOTIFS) {
    motif.lastIndex = 0;
    for (let m = motif.exec(texte); m; m = motif.exec(texte)) {
      if (m[0] === "") {
        motif.lastIndex += 1;
        continue;
      }
      const position = m.index;
      const fin = position + m[0].length;
      const lu = lire(m, texte);
      if (!lu) {
        motif.lastIndex = position + 1;
        continue;
      }
      if (mentions.some((x) => position < x.fin && x.position < fin)) continue;
      const heure = heureApres(texte.slice(fin, fin + APRES)) ?? heureAvant(texte.slice(Math.max(0, position - AVANT), position));
      mentions.push({ position, fin, ...lu, ...(heure ? { heure } : {}) });
    }
  }
  return mentions.sort((a, b) => a.position - b.position);
}

export interface DateResolue {
  debut: Date;
  fin: Date | null;
  journee: boolean;
}

function jourExiste(an: number, mois: number, jour: number): boolean {
  const d = new Date(Date.UTC(an, mois - 1, jour));
  return d.getUTCFullYear() === an && d.getUTCMonth() === mois - 1 && d.getUTCDate() === jour;
}

/** A mention as Paris times, against the day of the reference instant; null when it names no real day. */
export function resoudreDate(mention: Mention, reference: Date): DateResolue | null {
  const ajd = partiesParis(reference);
  const midi = dateZone(ajd.an, ajd.mois, ajd.jour, 12).getTime();
  let an: number;
  let mois: number;
  let jour: number;
  const dans = (jours: number) => {
    const p = partiesParis(midi + jours * JOUR_MS);
    [an, mois, jour] = [p.an, p.mois, p.jour];
  };
  if (mention.relatif !== undefined) dans(mention.relatif);
  else if (mention.jourSemaine !== undefined) {
    let ecart = (mention.jourSemaine - ajd.jourSemaine + 7) % 7;
    if (ecart === 0 && (!mention.heure || mention.heure.h * 60 + mention.heure.mi <= ajd.h * 60 + ajd.mi)) ecart = 7;
    dans(ecart);
  } else {
    mois = mention.mois ?? 0;
    jour = mention.jour ?? 0;
    if (mois < 1 || mois > 12 || jour < 1 || jour > 31) return null;
    an = mention.an ?? ajd.an;
    if (mention.an === undefined && dateZone(an, mois, jour, 23, 59).getTime() < reference.getTime() - JOUR_MS) an += 1;
    if (!jourExiste(an, mois, jour)) return null;
  }
  const [a, m, j] = [an!, mois!, jour!];
  if (!mention.heure) return { debut: dateZone(a, m, j), fin: null, journee: true };
  const debut = dateZone(a, m, j, mention.heure.h, mention.heure.mi);
  const f = mention.heure.fin && dateZone(a, m, j, mention.heure.fin.h, mention.heure.fin.mi);
  return { debut, fin: f && f > debut ? f : null, journee: false };
}

const PREFIXES_REPONSE = /^(?:\s*(?:re|tr|fwd|fw|réf|ref)\s*:)+/i;
const LIEU = /(?:^|[^a-zà-ÿ])(?:adresse|lieu|où|ou|address|location)\s*:[ \t]*([^\n]{3,140})/i;

/**
 * The one appointment that the text of a booking mail gives, or null: its dates are read against
 * the mail's own date (`maintenant` only when it has none), so that a mail read again gives the
 * same one; whether it is still to come is for the caller to judge.
 */
export function rdvDepuisTexte(objet: string, texte: string, dateMail: string, maintenant: Date): RdvTrouve | null {
  const corps = texteSansCitation(texte);
  const tout = `${objet}\n${corps}`;
  const mots = [...tout.matchAll(MOTS_RESERVATION)].map((m) => m.index);
  if (mots.length === 0) return null;
  const confirmation = MOTS_CONFIRMATION.test(tout);
  const demande = MOTS_DEMANDE.test(tout);
  const annulation = MOTS_ANNULATION.test(objet) || ANNULATION_DANS_LE_CORPS.test(corps) || ANNULATION_NOMMEE.test(tout);
  MOTS_RESERVATION.lastIndex = 0;
  const motObjet = MOTS_RESERVATION.test(objet);
  MOTS_RESERVATION.lastIndex = 0;
  if (MOTS_DESABONNEMENT.test(corps) && !confirmation && !annulation) return null;
  if (!confirmation && !demande && !annulation && !motObjet) return null;
  const mentions = datesDansTexte(tout);
  if (mentions.length === 0) return null;

  const distance = (x: Mention) => {
    if (motObjet && x.position < objet.length + 1) return 0;
    return Math.min(...mots.map((p) => (p <= x.position ? x.position - p : Math.max(0, p - x.fin))));
  };
  // Dates are read against the mail's own date, so that the same mail always gives the same one.
  const lu = Date.parse(dateMail);
  const reference = Number.isNaN(lu) ? maintenant : new Date(lu);
  const t = reference.getTime();
  const candidats = mentions.flatMap((x) => {
    const d = resoudreDate(x, reference);
    const ecart = distance(x);
    if (!d || ecart > PORTEE) return [];
    const debut = d.debut.getTime();
    const dansLaFenetre = (d.journee ? debut + JOUR_MS > t : debut > t - HEURE_MS) && debut - t < HORIZON_JOURS * JOUR_MS;
    return dansLaFenetre ? [{ x, d, ecart }] : [];
  });
  candidats.sort((a, b) => Number(a.d.journee) - Number(b.d.journee) || a.ecart - b.ecart || a.x.position - b.x.position);
  const choisi = candidats[0];
  if (!choisi) return null;
  return {
    debut: choisi.d.debut,
    fin: choisi.d.fin,
    journee: choisi.d.journee,
    titre: (objet.replace(PREFIXES_REPONSE, "").trim() || "Rendez-vous").slice(0, 120),
    lieu: (LIEU.exec(corps)?.[1] ?? "").trim().slice(0, 200),
    methode: "texte",
    annule: annulation,
    confirme: confirmation && !demande,
    demande,
    voyage: MOTS_VOYAGE.test(tout),
  };
}
