// The statistics page's rules without a screen: which view opens, the small figures of a publication,
// the summary of a network over a period, the lessons drawn from the publications, the audience
// shares, the shop's lists and the maker's app series.
import { jourIso, lireNombre, texteCompte, estVide } from "../../kit/format";
import { RESEAUX_SOCIAUX } from "../../kit/reseaux";
import { ecartJours } from "../graphique/jours";
import { joursPeriode, regroupementAuto, type IdPeriode, type Periode, type Regroupement } from "../graphique/periodes";
import type { Publication } from "../../donnees/lignes";

export type Vue = "reseaux" | "boutique" | "app";

export const SLUG_MAISON = "brenmoor";

/** The view of the page: the parameter, "app" only for the maker's firm, which opens on it by default. */
export function choixVue(slug: string | null | undefined, ouvrir: string | null | undefined): Vue {
  const maison = slug === SLUG_MAISON;
  const demande = ouvrir || (maison ? "app" : "reseaux");
  if (demande === "boutique") return "boutique";
  if (demande === "app" && maison) return "app";
  return "reseaux";
}

export type IdReseau = (typeof RESEAUX_SOCIAUX)[number]["id"];

export const MESURES = [
  { id: "abonnes", nom: "Abonnés" },
  { id: "portee", nom: "Comptes touchés" },
  { id: "vues", nom: "Vues" },
  { id: "likes", nom: "J'aime" },
  { id: "commentaires", nom: "Commentaires" },
  { id: "partages", nom: "Partages" },
  { id: "enregistrements", nom: "Enregistrements" },
] as const;

export type IdMesure = (typeof MESURES)[number]["id"];

export const MIN_PUBLICATIONS = 10;
export const MIN_PAR_GROUPE = 3;

const PAYS: Record<string, string> = {
  FR: "France",
  BE: "Belgique",
  CH: "Suisse",
  CA: "Canada",
  US: "États-Unis",
  GB: "Royaume-Uni",
  DE: "Allemagne",
  ES: "Espagne",
  IT: "Italie",
  MA: "Maroc",
  DZ: "Algérie",
  TN: "Tunisie",
  LU: "Luxembourg",
  PT: "Portugal",
  NL: "Pays-Bas",
  BR: "Brésil",
  MX: "Mexique",
  SN: "Sénégal",
  CI: "Côte d'Ivoire",
  RE: "La Réunion",
};

export const nomPays = (code: string) => PAYS[code] ?? code;

export function nomReseau(id: string): string {
  return RESEAUX_SOCIAUX.find((r) => r.id === id)?.nom ?? id;
}

const nombre = (x: unknown): number | null => (estVide(x) ? null : lireNombre(x));

export function interactionsPublication(p: Publication): number {
  const donnee = nombre(p.interactions);
  if (donnee !== null) return donnee;
  return [p.likes, p.commentaires, p.partages, p.enregistrements].reduce<number>((t, x) => t + (nombre(x) ?? 0), 0);
}

export function tauxEngagement(p: Publication): number | null {
  const portee = nombre(p.portee);
  return portee ? interactionsPublication(p) / portee : null;
}

const UNE_DECIMALE = new Intl.NumberFormat("fr-FR", { minimumFractionDigits: 1, maximumFractionDigits: 1 });
const DECIMALES = new Intl.NumberFormat("fr-FR", { maximumFractionDigits: 2, useGrouping: false });

export function pourcent(x: number | null | undefined): string {
  return x === null || x === undefined || !Number.isFinite(x) ? "—" : `${UNE_DECIMALE.format(x * 100)} %`;
}

export function nombreCourt(x: number | null | undefined): string {
  if (x === null || x === undefined || !Number.isFinite(x)) return "—";
  const a = Math.abs(x);
  if (a >= 1_000_000) return `${UNE_DECIMALE.format(x / 1_000_000)} M`;
  if (a >= 10_000) return `${Math.round(x / 1000)} k`;
  if (a >= 1000) return `${UNE_DECIMALE.format(x / 1000)} k`;
  return DECIMALES.format(x);
}

/** Whether a publication's local calendar day lies in the period. */
export function dansPeriode(date: string, p: Pick<Periode, "debut" | "fin">): boolean {
  const jour = jourIso(new Date(date));
  return jour >= p.debut && jour <= p.fin;
}

/** An aggregated row of `stats_reseaux`. */
export interface LigneReseau {
  reseau: string;
  periode: string;
  abonnes: number | null;
  releves: number;
  portee_n: number;
  portee_somme: number;
  vues_n: number;
  vues: number;
  interactions: number;
}

/** The period's step: weekly for a daily period whose best-covered network has fewer readings than half its days. */
export function regroupementStats(p: Pick<Periode, "debut" | "fin">, lignes: LigneReseau[] | null): Regroupement {
  const auto = regroupementAuto(p);
  if (auto !== "jour" || !lignes) return auto;
  const parReseau = new Map<string, number>();
  for (const l of lignes) parReseau.set(l.reseau, (parReseau.get(l.reseau) ?? 0) + lireNombre(l.releves));
  const plus = Math.max(0, ...parReseau.values());
  return plus > 0 && plus < joursPeriode(p) / 2 ? "semaine" : "jour";
}

export type SourceVues = "releves" | "posts" | null;

export interface ResumeReseau {
  abonnes: number | null;
  releves: number;
  portee: number | null;
  source: SourceVues;
  vues: number | null;
  engagement: number | null;
  publications: number;
  interactions: number;
}

export function resumeReseau(lignes: LigneReseau[], publications: Publication[], source?: SourceVues): ResumeReseau {
  const triees = [...lignes].sort((a, b) => a.periode.localeCompare(b.periode));
  const avecAbonnes = triees.filter((l) => l.abonnes !== null && l.abonnes !== undefined);
  const somme = (f: (l: LigneReseau) => unknown) => triees.reduce((t, l) => t + lireNombre(f(l)), 0);
  const releves = somme((l) => l.releves);
  const porteeN = somme((l) => l.portee_n);
  const vuesN = somme((l) => l.vues_n);
  const pubVues = publications.some((p) => nombre(p.vues) !== null);
  const choisie: SourceVues = source !== undefined ? source : releves > 0 && vuesN >= 0.8 * releves ? "releves" : pubVues ? "posts" : null;
  const vues =
    choisie === "releves" ? somme((l) => l.vues) : choisie === "posts" ? publications.reduce((t, p) => t + (nombre(p.vues) ?? 0), 0) : null;
  const touchees = publications.filter((p) => nombre(p.portee) !== null);
  const porteeTotale = touchees.reduce((t, p) => t + (nombre(p.portee) ?? 0), 0);
  return {
    abonnes: avecAbonnes.length ? lireNombre(avecAbonnes[avecAbonnes.length - 1].abonnes) : null,
    releves,
    portee: porteeN ? somme((l) => l.portee_somme) / porteeN : null,
    source: choisie,
    vues,
    engagement: touchees.length && porteeTotale ? touchees.reduce((t, p) => t + interactionsPublication(p), 0) / porteeTotale : null,
    publications: publications.length,
    interactions: publications.reduce((t, p) => t + interactionsPublication(p), 0),
  };
}

/** "jour" when the period has readings for at least half its days, else "semaine". */
export function motFrequence(releves: number, p: Pick<Periode, "debut" | "fin">): "jour" | "semaine" {
  return releves >= joursPeriode(p) / 2 ? "jour" : "semaine";
}

/** A sum over networks that ignores those without value; nothing when none has one. */
export function sommeReseaux(valeurs: (number | null)[]): number | null {
  const connues = valeurs.filter((v): v is number => v !== null);
  return connues.length ? connues.reduce((t, v) => t + v, 0) : null;
}

const JOURS = ["dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"];
const HEURE_PARIS = new Intl.DateTimeFormat("fr-FR", { hour: "numeric", hourCycle: "h23", timeZone: "Europe/Paris" });

export function creneau(date: string): string {
  const h = Number(HEURE_PARIS.formatToParts(new Date(date)).find((p) => p.type === "hour")?.value);
  if (h < 11) return "matin (avant 11 h)";
  if (h < 14) return "midi (11-14 h)";
  if (h < 18) return "après-midi (14-18 h)";
  if (h < 21) return "18-21 h";
  return "soir (après 21 h)";
}

export function hashtags(legende: string | null | undefined): string[] {
  return [...new Set([...(legende ?? "").matchAll(/#([\p{L}\p{N}_]+)/gu)].map((m) => m[1].toLowerCase()))];
}

export function valeurPublication(p: Publication): number {
  return nombre(p.vues) ?? nombre(p.portee) ?? interactionsPublication(p);
}

export interface Groupe {
  cle: string;
  n: number;
  moyenne: number;
}
export interface BlocLecon {
  titre: "Format" | "Jour" | "Moment" | "Hashtags";
  groupes: Groupe[];
}
export interface Lecons {
  n: number;
  reference: number;
  blocs: BlocLecon[];
}

function grouper(publications: Publication[], cles: (p: Publication) => string[], limite?: number): Groupe[] {
  const sommes = new Map<string, { n: number; total: number }>();
  for (const p of publications) {
    for (const cle of cles(p)) {
      const g = sommes.get(cle) ?? { n: 0, total: 0 };
      g.n += 1;
      g.total += valeurPublication(p);
      sommes.set(cle, g);
    }
  }
  const groupes = [...sommes]
    .filter(([, g]) => g.n >= MIN_PAR_GROUPE)
    .map(([cle, g]) => ({ cle, n: g.n, moyenne: g.total / g.n }))
    .sort((a, b) => b.moyenne - a.moyenne);
  return limite ? groupes.slice(0, limite) : groupes;
}

export function leconsPublications(publications: Publication[]): Lecons {
  const n = publications.length;
  return {
    n,
    reference: n ? publications.reduce((t, p) => t + valeurPublication(p), 0) / n : 0,
    blocs: [
      { titre: "Format", groupes: grouper(publications, (p) => (p.type ? [p.type] : [])) },
      { titre: "Jour", groupes: grouper(publications, (p) => [JOURS[new Date(p.date).getDay()]]) },
      { titre: "Moment", groupes: grouper(publications, (p) => [creneau(p.date)]) },
      { titre: "Hashtags", groupes: grouper(publications, (p) => hashtags(p.legende), 6) },
    ],
  };
}

/** The line under a lesson's best group: how it compares with the mean, and its size. */
export function texteLecon(meilleur: Groupe, reference: number): string {
  const p = reference ? (meilleur.moyenne / reference - 1) * 100 : 0;
  const ecart = p > 3 ? `+${Math.round(p)} % au-dessus de ta moyenne` : "dans ta moyenne";
  return `${ecart} · ${meilleur.n} publications`;
}

export const TEXTE_SANS_GROUPE = `Pas assez de publications par groupe (au moins ${MIN_PAR_GROUPE}).`;

export function texteTropPeu(n: number): string {
  return (
    `Pas assez de publications pour conclure : il en faut au moins ${MIN_PUBLICATIONS} sur la période (tu en as ` +
    `${n}). Choisis une période plus longue.`
  );
}

export interface Part {
  cle: string;
  nom: string;
  valeur: number;
  part: string;
  largeur: number;
}

/** The shares of a breakdown, each as a rounded percentage and a bar relative to the largest. */
export function repartition(
  donnees: Record<string, unknown> | null | undefined,
  {
    nom = (c: string) => c,
    tri = "valeur",
    limite,
  }: {
    nom?: (cle: string) => string;
    tri?: "valeur" | "cle";
    limite?: number;
  } = {},
): Part[] {
  const entrees = Object.entries(donnees ?? {}).map(([cle, v]) => ({ cle, valeur: lireNombre(v) }));
  entrees.sort((a, b) => (tri === "cle" ? a.cle.localeCompare(b.cle) : b.valeur - a.valeur));
  const gardees = limite ? entrees.slice(0, limite) : entrees;
  const total = entrees.reduce((t, e) => t + e.valeur, 0) || 1;
  const plus = Math.max(0, ...gardees.map((e) => e.valeur)) || 1;
  return gardees.map((e) => ({
    cle: e.cle,
    nom: nom(e.cle).split(",")[0],
    valeur: e.valeur,
    part: `${Math.round((e.valeur / total) * 100)} %`,
    largeur: e.valeur / plus,
  }));
}

// Shop

/** A row of `stats_ventes_produits`. */
export interface LigneProduit {
  titre: string | null;
  quantite: number | null;
  ca: number;
}

export function produitsAffiches(lignes: LigneProduit[]): LigneProduit[] {
  return lignes.filter((l) => l.titre !== null || Math.abs(lireNombre(l.ca)) >= 0.01);
}

export function partProduit(ca: number, somme: number): string {
  return `${somme ? Math.round((ca / somme) * 100) : 0} %`;
}

/** The help of the shop's new customers: those who had bought before and came back in the period. */
export function aideNouveauxClients(fideles: number): string {
  const revenus = fideles > 1 ? "déjà venus avant ont aussi commandé" : "déjà venu avant a aussi commandé";
  return `Premier achat de leur vie dans la période. ${texteCompte(fideles, "client")} ${revenus}.`;
}

/** Whether the previous period compares: the shop's first sale is not later than its start. */
export function comparable(premiereVente: string | null | undefined, avant: Pick<Periode, "debut">): boolean {
  return !!premiereVente && jourIso(new Date(premiereVente)) <= avant.debut;
}

// Maker's app

export interface JourAppli {
  jour: string;
  actifs?: number;
  inscrits?: number;
  notes?: number;
  posts?: number;
}

/** One entry per day from the stored rows then the live answer (the later wins), sorted by day. */
export function serieAppli(
  stockes: { donnees?: { par_jour?: JourAppli[] } | null }[],
  direct: JourAppli[] | null | undefined,
): JourAppli[] {
  const parJour = new Map<string, JourAppli>();
  for (const j of [...stockes.flatMap((s) => s.donnees?.par_jour ?? []), ...(direct ?? [])]) {
    if (j?.jour) parJour.set(j.jour.slice(0, 10), { ...j, jour: j.jour.slice(0, 10) });
  }
  return [...parJour.values()].sort((a, b) => a.jour.localeCompare(b.jour));
}

const LONGUES: IdPeriode[] = ["90j", "12m", "annee"];

/** The periods the app view offers: the long ones only once the known days cover them. */
export function periodesAppli(premierJour: string | null, construire: (id: IdPeriode) => Periode): IdPeriode[] {
  const semaine = construire("7j");
  const connus = premierJour ? ecartJours(premierJour, semaine.fin) + 1 : 0;
  return ["7j", "30j", ...LONGUES.filter((id) => joursPeriode(construire(id)) <= connus), "perso"];
}
