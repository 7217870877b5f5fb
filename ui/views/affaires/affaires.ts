// The rules of the sales pipeline: the stages with the firm's names and probabilities, the sources,
// what a deal shows (weighted amount, late or missing next action, its customer), stage changes,
// the order of a card dropped between two others, the key figures and the board's end columns.
import { arrondiCents, jourIso } from "../../kit/format";
import { sansAccents } from "../../kit/texte";
import type { Affaire, IdEtape, LigneHistorique, TypeHistorique } from "../../donnees/lignes";

export interface Etape {
  id: IdEtape;
  nom: string;
  proba: number;
}

export interface ReglagesAffaires {
  etapes: { id: string; nom: string; proba: number }[];
  sources: string[];
}

export interface ClientAffaire {
  id: string;
  nom: string | null;
  societe: string | null;
  email: string | null;
  telephone: string | null;
  adresse?: string | null;
  type?: string | null;
}

export const ETAPES_DEFAUT: Etape[] = [
  { id: "nouveau", nom: "Nouveau contact", proba: 10 },
  { id: "rdv", nom: "Rendez-vous", proba: 30 },
  { id: "devis", nom: "Devis envoyé", proba: 50 },
  { id: "nego", nom: "Négociation", proba: 70 },
  { id: "gagne", nom: "Gagné", proba: 100 },
  { id: "perdu", nom: "Perdu", proba: 0 },
];

export const SOURCES_DEFAUT = [
  "Bouche-à-oreille",
  "Instagram",
  "Facebook",
  "Site internet",
  "Salon",
  "Appel entrant",
  "Recommandation",
  "Autre",
];

export const TYPES_HISTORIQUE: { id: TypeHistorique; nom: string }[] = [
  { id: "note", nom: "Note" },
  { id: "appel", nom: "Appel" },
  { id: "mail", nom: "Mail" },
  { id: "rdv", nom: "Rendez-vous" },
];

export const MOTIFS_PERTE = ["Trop cher", "A choisi un concurrent", "Pas de réponse", "Projet abandonné", "Pas le bon moment"];

const STATUTS_DEVIS: Record<string, string> = {
  brouillon: "Brouillon",
  envoyee: "Envoyé",
  accepte: "Accepté",
  acceptee: "Accepté",
  refuse: "Refusé",
  refusee: "Refusé",
  annulee: "Annulé",
};

export const libelleStatutDevis = (statut: string) => STATUTS_DEVIS[statut] ?? statut;
export const devisAccepte = (statut: string | null | undefined) => statut === "accepte" || statut === "acceptee";

export const NOM_ETAPE_MAX = 40;
export const SOURCE_MAX = 80;
export const SOURCES_MAX = 30;
export const JOURS_FIN = 60;
const JOUR_MS = 86_400_000;

const borneProba = (n: unknown) => Math.min(100, Math.max(0, Math.round(Number(n) || 0)));

/** The stages as the firm names them, in their fixed order; the end stages keep 100 and 0. */
export function etapesDe(reglages: Partial<ReglagesAffaires> | null | undefined): Etape[] {
  const propres = Array.isArray(reglages?.etapes) ? reglages.etapes : [];
  return ETAPES_DEFAUT.map((d) => {
    const r = propres.find((e) => e?.id === d.id);
    const nom = typeof r?.nom === "string" && r.nom.trim() ? r.nom.trim().slice(0, NOM_ETAPE_MAX) : d.nom;
    const proba =
      d.id === "gagne" ? 100 : d.id === "perdu" ? 0 : r && r.proba !== undefined && r.proba !== null ? borneProba(r.proba) : d.proba;
    return { id: d.id, nom, proba };
  });
}

export function sourcesDe(reglages: Partial<ReglagesAffaires> | null | undefined): string[] {
  const propres = Array.isArray(reglages?.sources) ? reglages.sources.filter((s) => typeof s === "string" && s.trim()) : [];
  return propres.length ? propres : SOURCES_DEFAUT;
}

/** The sources as saved: one per line, trimmed to 80 characters, blanks and duplicates dropped, at most 30. */
export function normaliserSources(texte: string): string[] {
  const vues = new Set<string>();
  for (const ligne of texte.split("\n")) {
    const s = ligne.trim().slice(0, SOURCE_MAX);
    if (s && !vues.has(s)) vues.add(s);
    if (vues.size === SOURCES_MAX) break;
  }
  return [...vues];
}

export const estOuverte = (a: Pick<Affaire, "etape">) => a.etape !== "gagne" && a.etape !== "perdu";
export const montantDe = (a: Pick<Affaire, "montant">) => Number(a.montant) || 0;
export const montantPondere = (a: Pick<Affaire, "montant" | "probabilite">) =>
  arrondiCents((montantDe(a) * (Number(a.probabilite) || 0)) / 100);

export const actionEnRetard = (a: Affaire, aujourdhui = jourIso()) => estOuverte(a) && !!a.prochaine_date && a.prochaine_date < aujourdhui;
export const sansProchaineAction = (a: Affaire) => estOuverte(a) && !a.prochaine_action.trim() && !a.prochaine_date;

export function nomClient(c: ClientAffaire | null | undefined): string {
  return c?.societe || c?.nom || c?.email || "Sans nom";
}

export function detailClient(c: ClientAffaire | null | undefined): string {
  if (!c) return "";
  if (c.societe && c.nom) return c.nom;
  return c.email || c.telephone || "";
}

/** What changes when a deal moves to a stage: its probability, its won or lost instant, its reason. */
export function changementEtape(a: Affaire, etape: IdEtape, etapes: Etape[], motif = "", maintenant = new Date()): Partial<Affaire> {
  const connue = etapes.find((e) => e.id === etape);
  const quand = maintenant.toISOString();
  return {
    etape,
    probabilite: connue ? connue.proba : a.probabilite,
    gagne_le: etape === "gagne" ? (a.gagne_le ?? quand) : null,
    perdu_le: etape === "perdu" ? (a.perdu_le ?? quand) : null,
    motif_perte: etape === "perdu" ? motif : "",
  };
}

/** The order of a card dropped between `avant` and `apres` (either missing at an end of the column). */
export function ordreEntre(avant: number | undefined, apres: number | undefined, actuel: number): number {
  if (avant !== undefined && apres !== undefined) return (avant + apres) / 2;
  if (avant !== undefined) return avant + 1;
  if (apres !== undefined) return apres - 1;
  return actuel;
}

/** The order of a new deal in a stage: before every card of it. */
export function ordreNouvelle(affaires: Affaire[], etape: IdEtape): number {
  const ordres = affaires.filter((a) => a.etape === etape).map((a) => Number(a.ordre) || 0);
  return Math.min(1, ...ordres) - 1;
}

const debutMois = (maintenant: Date) => new Date(maintenant.getFullYear(), maintenant.getMonth(), 1);

export interface ChiffresAffaires {
  enCours: number;
  nEnCours: number;
  pondere: number;
  gagneMois: number;
  nGagneMois: number;
  taux: number | null;
  nGagnees: number;
  nTerminees: number;
  sansAction: number;
  enRetard: number;
}

export function chiffresAffaires(affaires: Affaire[], maintenant = new Date()): ChiffresAffaires {
  const ouvertes = affaires.filter(estOuverte);
  const mois = debutMois(maintenant).getTime();
  const gagneesMois = affaires.filter((a) => a.etape === "gagne" && a.gagne_le && Date.parse(a.gagne_le) >= mois);
  const depuis = maintenant.getTime() - 365 * JOUR_MS;
  const dans = (quand: string | null) => !!quand && Date.parse(quand) >= depuis && Date.parse(quand) <= maintenant.getTime();
  const gagnees = affaires.filter((a) => a.etape === "gagne" && dans(a.gagne_le)).length;
  const perdues = affaires.filter((a) => a.etape === "perdu" && dans(a.perdu_le)).length;
  const terminees = gagnees + perdues;
  const aujourdhui = jourIso(maintenant);
  const retard = ouvertes.filter((a) => actionEnRetard(a, aujourdhui)).length;
  return {
    enCours: arrondiCents(ouvertes.reduce((s, a) => s + montantDe(a), 0)),
    nEnCours: ouvertes.length,
    pondere: arrondiCents(ouvertes.reduce((s, a) => s + montantPondere(a), 0)),
    gagneMois: arrondiCents(gagneesMois.reduce((s, a) => s + montantDe(a), 0)),
    nGagneMois: gagneesMois.length,
    taux: terminees ? Math.round((gagnees / terminees) * 100) : null,
    nGagnees: gagnees,
    nTerminees: terminees,
    sansAction: ouvertes.filter((a) => sansProchaineAction(a) || actionEnRetard(a, aujourdhui)).length,
    enRetard: retard,
  };
}

/** Whether a card stands in its board column: the end columns keep the last 60 days. */
export function dansColonne(a: Affaire, maintenant = new Date()): boolean {
  const fin = a.etape === "gagne" ? a.gagne_le : a.etape === "perdu" ? a.perdu_le : null;
  if (estOuverte(a) || !fin) return true;
  return Date.parse(fin) >= maintenant.getTime() - JOURS_FIN * JOUR_MS;
}

export function trierCartes(cartes: Affaire[]): Affaire[] {
  return [...cartes].sort((a, b) => (Number(a.ordre) || 0) - (Number(b.ordre) || 0) || Date.parse(b.created_at) - Date.parse(a.created_at));
}

/** The text a search goes through, without accents or case. */
export function texteRecherche(a: Affaire, client: ClientAffaire | undefined, avecNote = false): string {
  const champs = [a.titre, client ? nomClient(client) : "", detailClient(client), a.source, a.prochaine_action, avecNote ? a.note : ""];
  return sansAccents(champs.join(" "));
}

export function libelleHistorique(h: Pick<LigneHistorique, "type" | "texte" | "de_etape" | "vers_etape">, etapes: Etape[]): string {
  const nom = (id: string | null) => etapes.find((e) => e.id === id)?.nom ?? null;
  if (h.type === "creation") return "Affaire créée";
  if (h.type === "devis") return h.texte || "Devis";
  if (h.type === "etape") {
    if (h.vers_etape === "perdu") {
      const avant = nom(h.de_etape);
      return `Perdue${avant ? ` (était « ${avant} »)` : ""}`;
    }
    return `${nom(h.de_etape) ?? "—"} → ${nom(h.vers_etape) ?? "—"}`;
  }
  return TYPES_HISTORIQUE.find((t) => t.id === h.type)?.nom ?? "Note";
}
