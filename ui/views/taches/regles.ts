// The rules of the tasks page with no screen in them: vocabularies, derived values, the order of a
// moved task, the next date of a series, durations typed by hand, filters and sorts.
import { dateCourteParis, decalerJourIso, decalerMoisIso, instantParis, jourIso, sansAccents } from "../../kit";
import type { ColonneTableau, RepetitionTache, Tache, TableauTaches } from "../../donnees/lignes";

export const COLONNES_DEFAUT: ColonneTableau[] = [
  { id: "a_faire", nom: "À faire", fait: false },
  { id: "en_cours", nom: "En cours", fait: false },
  { id: "fait", nom: "Fait", fait: true },
];

export const PRIORITES = [
  { id: "haute", nom: "Haute" },
  { id: "normale", nom: "Normale" },
  { id: "basse", nom: "Basse" },
] as const;

export const FILTRES_TACHES = [
  { id: "toutes", nom: "Toutes" },
  { id: "journee", nom: "Ma journée" },
  { id: "miennes", nom: "Les miennes" },
  { id: "retard", nom: "En retard" },
  { id: "urgentes", nom: "Priorité haute" },
  { id: "faites", nom: "Faites" },
] as const;

export const TRIS_TACHES = [
  { id: "manuel", nom: "Ordre du tableau" },
  { id: "echeance", nom: "Échéance" },
  { id: "statut", nom: "Statut" },
  { id: "priorite", nom: "Priorité" },
  { id: "avancement", nom: "Avancement" },
  { id: "titre", nom: "Nom" },
  { id: "creation", nom: "Date de création" },
] as const;

export const FREQUENCES_TACHE = [
  { id: "jour", nom: "Chaque jour", unite: "jour", unites: "jours" },
  { id: "semaine", nom: "Chaque semaine", unite: "semaine", unites: "semaines" },
  { id: "mois", nom: "Chaque mois", unite: "mois", unites: "mois" },
] as const;

export const STATUTS = [
  { id: "a_faire", nom: "À faire" },
  { id: "en_cours", nom: "En cours" },
  { id: "fait", nom: "Fait" },
] as const;

export const MODELES_TACHES = [
  { titre: "Faire le point de la semaine", freq: "semaine", jours: 0, priorite: "normale" },
  { titre: "Relancer les factures impayées", freq: "semaine", jours: 1, priorite: "normale" },
  { titre: "Préparer la compta du mois", freq: "mois", jours: 3, priorite: "normale" },
  { titre: "Répondre aux messages des clients", freq: "jour", jours: 0, priorite: "haute" },
] as const;

/** Done tasks older than this leave the list, the board and the neighbours of a move. */
export const DELAI_FAITES_MS = 1_209_600_000;
const JOUR_MS = 86_400_000;

export const rangPriorite = (p: string | null | undefined): number => (p === "haute" ? 0 : p === "basse" ? 2 : 1);

export const estRepetee = (t: Pick<Tache, "repetition">): boolean => !!t.repetition?.freq && t.repetition.passee !== true;

export const estEnRetard = (t: Tache, aujourdhui = jourIso()): boolean => !!t.echeance && t.echeance < aujourdhui && t.statut !== "fait";

/** The task's assignees: its list in multi-assignee mode when not empty, else its one assignee. */
export function assignesDe(t: Tache, multi: boolean): string[] {
  if (multi && t.assignes && t.assignes.length > 0) return t.assignes;
  return t.assigne ? [t.assigne] : [];
}

/** Multi-assignee mode: the service keeps a list of assignees on its tasks (the column comes with every row). */
export const modeMulti = (taches: Tache[]): boolean => taches.some((t) => Array.isArray(t.assignes));

export const estMienne = (t: Tache, moi: string | undefined, multi: boolean): boolean => !!moi && assignesDe(t, multi).includes(moi);

export function estDeMaJournee(t: Tache, moi: string | undefined, multi: boolean, maintenant = new Date()): boolean {
  if (!estMienne(t, moi, multi)) return false;
  const aujourdhui = jourIso(maintenant);
  if (t.statut === "fait") return !!t.fait_le && jourIso(new Date(t.fait_le)) === aujourdhui;
  return !!t.echeance && t.echeance <= aujourdhui;
}

/** A done task finished more than 14 days ago, hidden but under the "Faites" filter and in the calendar. */
export function estFaiteAncienne(t: Tache, maintenant = Date.now()): boolean {
  return t.statut === "fait" && !!t.fait_le && maintenant - new Date(t.fait_le).getTime() > DELAI_FAITES_MS;
}

export function pourcentageAvancement(t: Tache): number {
  if (t.statut === "fait") return 100;
  const points = t.checklist ?? [];
  if (points.length === 0) return 0;
  return Math.round((points.filter((p) => p.fait).length / points.length) * 100);
}

export function statutDeColonne(colonnes: ColonneTableau[], id: string): Tache["statut"] {
  const colonne = colonnes.find((c) => c.id === id);
  if (!colonne) return "a_faire";
  if (colonne.fait) return "fait";
  return colonnes[0]?.id === id ? "a_faire" : "en_cours";
}

export function colonneDeTache(t: Tache, colonnes: ColonneTableau[], surGeneral: boolean): string {
  if (surGeneral) return t.statut;
  if (t.colonne && colonnes.some((c) => c.id === t.colonne)) return t.colonne;
  const premiere = colonnes[0]?.id ?? "a_faire";
  if (t.statut === "fait") return (colonnes.find((c) => c.fait) ?? colonnes[colonnes.length - 1])?.id ?? premiere;
  if (t.statut === "en_cours") return colonnes.slice(1).find((c) => !c.fait)?.id ?? premiere;
  return premiere;
}

/** The column of a board matching a status, for the bulk status change. */
export function colonnePourStatut(colonnes: ColonneTableau[], statut: Tache["statut"]): string {
  const premiere = colonnes[0]?.id ?? "a_faire";
  if (statut === "fait") return (colonnes.find((c) => c.fait) ?? colonnes[colonnes.length - 1])?.id ?? premiere;
  if (statut === "a_faire") return premiere;
  return colonnes.slice(1).find((c) => !c.fait)?.id ?? premiere;
}

export type Ton = "gris" | "vert" | "rouge" | "orange" | "bleu";

const MOTS_ORANGE = ["revoir", "valider", "validation", "relire", "relecture", "test", "verif", "attente", "bloque"];

export function couleurColonne(colonnes: ColonneTableau[], colonne: ColonneTableau | undefined): Ton {
  if (!colonne) return "gris";
  if (colonne.fait) return "vert";
  const nom = sansAccents(colonne.nom);
  if (nom.includes("annul") || nom.includes("abandon")) return "rouge";
  if (MOTS_ORANGE.some((m) => nom.includes(m))) return "orange";
  return colonnes[0]?.id === colonne.id ? "gris" : "bleu";
}

const TONS_ETIQUETTE = ["accent", "violet", "vert", "orange", null] as const;

export function couleurEtiquette(etiquette: string): (typeof TONS_ETIQUETTE)[number] {
  let h = 0;
  const bas = etiquette.toLowerCase();
  for (let i = 0; i < bas.length; i++) h = (Math.imul(h, 31) + bas.charCodeAt(i)) >>> 0;
  return TONS_ETIQUETTE[h % 5];
}

export const dateCourteJour = (jour: string): string => dateCourteParis(instantParis(jour, 12));

export function texteRepetition(r: RepetitionTache | null | undefined): string {
  if (!r?.freq) return "";
  const n = Math.max(1, r.intervalle || 1);
  const f = FREQUENCES_TACHE.find((x) => x.id === r.freq) ?? FREQUENCES_TACHE[0];
  const base = n === 1 ? f.nom : r.freq === "semaine" ? `Toutes les ${n} semaines` : `Tous les ${n} ${f.unites}`;
  return r.jusqua ? `${base} jusqu'au ${dateCourteJour(r.jusqua)}` : base;
}

/** The due day of the next task of a series, or null when the series ends (or does not repeat). */
export function prochaineOccurrence(t: Pick<Tache, "echeance" | "repetition">, maintenant = new Date()): string | null {
  const r = t.repetition;
  if (!r?.freq) return null;
  const n = Math.max(1, r.intervalle || 1);
  const aujourdhui = jourIso(maintenant);
  const pas = (jour: string) =>
    r.freq === "jour" ? decalerJourIso(jour, n) : r.freq === "semaine" ? decalerJourIso(jour, 7 * n) : decalerMoisIso(jour, n);
  let jour = pas(t.echeance ?? aujourdhui);
  for (let i = 0; i < 1000 && jour <= aujourdhui; i++) jour = pas(jour);
  return r.jusqua && jour > r.jusqua ? null : jour;
}

/** Minutes typed as "1h30", "1,5 h", "90" or "90 min"; null when empty or unreadable. */
export function lireDuree(texte: string): number | null {
  const t = texte.trim().toLowerCase().replace(",", ".");
  if (!t) return null;
  const heures = /^(\d+(?:\.\d+)?)\s*h\s*(?:(\d+)\s*(?:min)?)?$/.exec(t);
  if (heures) return Math.round(Number(heures[1]) * 60 + Number(heures[2] ?? 0));
  const minutes = /^(\d+)\s*(?:min|mn|m)?$/.exec(t);
  return minutes ? Number(minutes[1]) : null;
}

export function texteDuree(minutes: number | null | undefined): string {
  if (minutes === null || minutes === undefined) return "";
  if (minutes < 60) return `${minutes} min`;
  const reste = minutes % 60;
  return `${Math.floor(minutes / 60)} h${reste ? ` ${String(reste).padStart(2, "0")}` : ""}`;
}

export interface Placement {
  ordre: number;
  /** Neighbours moved one step down to make room, when the two around the place had the same `ordre`. */
  decalees: { id: string; ordre: number }[];
}

/** The columns with the one of id `id` taken out and put back at `index` (clamped); the same list when it does not move. */
export function deplacerColonne(colonnes: ColonneTableau[], id: string, index: number): ColonneTableau[] {
  const de = colonnes.findIndex((c) => c.id === id);
  const vers = Math.max(0, Math.min(index, colonnes.length - 1));
  if (de < 0 || de === vers) return colonnes;
  const reste = colonnes.filter((c) => c.id !== id);
  return [...reste.slice(0, vers), colonnes[de], ...reste.slice(vers)];
}

/** Where a task put at `index` among `voisines` (sorted by `ordre`) goes; with none, after every task. */
export function placement(voisines: Tache[], index: number | undefined, toutes: Tache[]): Placement {
  if (voisines.length === 0) return { ordre: (toutes.length ? Math.max(...toutes.map((t) => t.ordre)) : 0) + 1, decalees: [] };
  const i = index === undefined ? voisines.length : Math.max(0, Math.min(index, voisines.length));
  const avant = voisines[i - 1];
  const apres = voisines[i];
  if (!avant) return { ordre: apres.ordre - 1, decalees: [] };
  if (!apres) return { ordre: avant.ordre + 1, decalees: [] };
  if (apres.ordre > avant.ordre) return { ordre: (avant.ordre + apres.ordre) / 2, decalees: [] };
  const decalees = voisines.slice(i).map((t) => ({ id: t.id, ordre: t.ordre + 1 }));
  return { ordre: avant.ordre + 0.5, decalees };
}

/** Tasks by `ordre`, ties by creation then id, so that equal values still show in one order. */
export const parOrdre = (a: Tache, b: Tache): number =>
  a.ordre - b.ordre || (a.created_at ?? "").localeCompare(b.created_at ?? "") || a.id.localeCompare(b.id);

// ---- scope, filters and sorts ----

export type Portee = "tous" | "general" | string;

export const surGeneral = (t: Tache, tableaux: TableauTaches[]): boolean => !t.tableau_id || !tableaux.some((b) => b.id === t.tableau_id);

export function dansPortee(t: Tache, portee: Portee, tableaux: TableauTaches[]): boolean {
  if (portee === "tous") return true;
  if (portee === "general") return surGeneral(t, tableaux);
  return t.tableau_id === portee;
}

export function colonnesDe(t: Tache, tableaux: TableauTaches[]): { colonnes: ColonneTableau[]; general: boolean } {
  const tableau = tableaux.find((b) => b.id === t.tableau_id);
  return tableau ? { colonnes: tableau.colonnes, general: false } : { colonnes: COLONNES_DEFAUT, general: true };
}

export interface Filtres {
  filtre: string;
  personne: string;
  etiquette: string;
  recherche: string;
}

/**
 * The tasks that pass the filters. `texte` gives a task's searched text already through `sansAccents`
 * (as `indexerTaches` keeps it), so a key typed in the search folds only what was typed.
 */
export function filtrerTaches(
  taches: Tache[],
  f: Filtres,
  moi: string | undefined,
  multi: boolean,
  texte: (t: Tache) => string,
  maintenant = new Date(),
): Tache[] {
  const aujourdhui = jourIso(maintenant);
  const cherche = sansAccents(f.recherche.trim());
  return taches.filter((t) => {
    const assignes = assignesDe(t, multi);
    if (f.filtre === "journee" && !estDeMaJournee(t, moi, multi, maintenant)) return false;
    if (f.filtre === "miennes" && !(assignes.length === 0 || (!!moi && assignes.includes(moi)))) return false;
    if (f.filtre === "retard" && !estEnRetard(t, aujourdhui)) return false;
    if (f.filtre === "urgentes" && !(t.priorite === "haute" && t.statut !== "fait")) return false;
    if (f.filtre === "faites" && t.statut !== "fait") return false;
    if (f.personne === "-" && assignes.length > 0) return false;
    if (f.personne && f.personne !== "-" && !assignes.includes(f.personne)) return false;
    if (f.etiquette && !(t.etiquettes ?? []).includes(f.etiquette)) return false;
    if (cherche && !texte(t).includes(cherche)) return false;
    return true;
  });
}

/** What the tasks page searches and counts, taken once per change of the tasks instead of at each render. */
export interface IndexTaches {
  /**
   * A task's searched text (title, note, assignees, labels, board), through `sansAccents`. Taken for
   * every task at the first search, not when the tasks arrive: most openings of the page search nothing.
   */
  texte: (t: Tache) => string;
  /** The firm's labels, in French order. */
  etiquettes: string[];
  /** Undone tasks on Général and on each board. */
  ouvertesGeneral: number;
  ouvertesParTableau: Map<string, number>;
  /** Undone tasks of "Ma journée". */
  maJournee: number;
}

export function indexerTaches(
  taches: Tache[],
  tableaux: TableauTaches[],
  multi: boolean,
  moi: string | undefined,
  nomMembre: (id: string) => string,
  label: (t: Tache) => string,
  maintenant = new Date(),
): IndexTaches {
  const etiquettes = new Set<string>();
  const ouvertesParTableau = new Map<string, number>();
  const tableauxConnus = new Set(tableaux.map((b) => b.id));
  let ouvertesGeneral = 0;
  let maJournee = 0;
  for (const t of taches) {
    for (const e of t.etiquettes ?? []) etiquettes.add(e);
    if (t.statut === "fait") continue;
    if (t.tableau_id && tableauxConnus.has(t.tableau_id))
      ouvertesParTableau.set(t.tableau_id, (ouvertesParTableau.get(t.tableau_id) ?? 0) + 1);
    else ouvertesGeneral++;
    if (estDeMaJournee(t, moi, multi, maintenant)) maJournee++;
  }
  let textes: Map<string, string> | undefined;
  const texte = (t: Tache) => {
    textes ??= new Map(
      taches.map((x) => [
        x.id,
        sansAccents([x.titre, x.note ?? "", ...assignesDe(x, multi).map(nomMembre), ...(x.etiquettes ?? []), label(x)].join(" ")),
      ]),
    );
    return textes.get(t.id) ?? "";
  };
  return { texte, etiquettes: [...etiquettes].sort((a, b) => a.localeCompare(b, "fr")), ouvertesGeneral, ouvertesParTableau, maJournee };
}

export function trierListe(taches: Tache[], tri: string, croissant: boolean, rangColonne: (t: Tache) => number): Tache[] {
  const cle = (t: Tache): number | string => {
    switch (tri) {
      case "echeance":
        return t.echeance ?? "9999";
      case "statut":
        return t.statut === "fait" ? 99 : rangColonne(t);
      case "priorite":
        return rangPriorite(t.priorite);
      case "avancement":
        return pourcentageAvancement(t);
      case "titre":
        return sansAccents(t.titre);
      case "creation":
        return t.created_at ?? "";
      default:
        return t.ordre;
    }
  };
  const sens = croissant ? 1 : -1;
  return [...taches].sort((a, b) => {
    if (tri !== "statut") {
      const fa = a.statut === "fait" ? 1 : 0;
      const fb = b.statut === "fait" ? 1 : 0;
      if (fa !== fb) return fa - fb;
    }
    const ka = cle(a);
    const kb = cle(b);
    const c = ka < kb ? -1 : ka > kb ? 1 : 0;
    return c !== 0 ? c * sens : parOrdre(a, b);
  });
}

/** Day `jours` after now, as its local day (the starter templates' due dates). */
export const jourDans = (jours: number, maintenant = Date.now()): string => jourIso(new Date(maintenant + jours * JOUR_MS));

/** How many comments each task has, counted once for the whole list. */
export function compterParTache(commentaires: { tache_id: string }[]): Map<string, number> {
  const nombres = new Map<string, number>();
  for (const c of commentaires) nombres.set(c.tache_id, (nombres.get(c.tache_id) ?? 0) + 1);
  return nombres;
}
