// Every write of the tasks page: one saving path for a task (the page's copy first, then the service),
// moves between columns, done and undone, new tasks, boards and their columns, deletions.
import { base, inserer, invalider, modifier, noterJournal, supprimer, valeurDe } from "../../donnees";
import type { ColonneTableau, RepetitionTache, Tache, TableauTaches } from "../../donnees/lignes";
import { confirmer, jourIso, toast } from "../../kit";
import {
  COLONNES_DEFAUT,
  colonneDeTache,
  colonnePourStatut,
  colonnesDe,
  dateCourteJour,
  estRepetee,
  parOrdre,
  placement,
  prochaineOccurrence,
  statutDeColonne,
} from "./regles";

export interface Atelier {
  entrepriseId: string;
  taches: Tache[];
  tableaux: TableauTaches[];
  setTaches: (f: (t: Tache[]) => Tache[]) => void;
  setTableaux: (f: (t: TableauTaches[]) => TableauTaches[]) => void;
  recharger: () => void;
  rechargerTableaux: () => void;
}

const message = (e: unknown) => (e instanceof Error ? e.message : String((e as { message?: string })?.message ?? e));
const s = (n: number) => (n > 1 ? "s" : "");

/** The one path every change of a task takes. */
export async function enregistrerTache(a: Atelier, tache: Tache, patch: Partial<Tache>): Promise<boolean> {
  const complet: Partial<Tache> = { ...patch };
  const finitSerie = patch.statut === "fait" && tache.statut !== "fait" && estRepetee(tache);
  if (finitSerie) complet.repetition = { ...(tache.repetition as RepetitionTache), passee: true };
  a.setTaches((liste) => liste.map((t) => (t.id === tache.id ? { ...t, ...complet } : t)));
  try {
    await modifier("taches", tache.id, complet as Record<string, unknown>);
    if (finitSerie) {
      const suivante = prochaineOccurrence(tache);
      toast(suivante ? `Fait. La prochaine est prévue le ${dateCourteJour(suivante)}` : "Fait. C'était la dernière de la série");
      setTimeout(() => a.recharger(), 400);
    }
    return true;
  } catch (e) {
    toast(`Pas enregistré : ${message(e)}`);
    a.recharger();
    return false;
  }
}

function patchStatut(tache: Tache, statut: Tache["statut"]): Partial<Tache> {
  const faitLe =
    statut === "fait" ? (tache.statut === "fait" ? (tache.fait_le ?? new Date().toISOString()) : new Date().toISOString()) : null;
  return { statut, fait_le: faitLe };
}

function apresFait(a: Atelier, tache: Tache, patch: Partial<Tache>) {
  if (patch.statut === "fait" && tache.statut !== "fait") noterJournal(a.entrepriseId, "a terminé", tache.titre);
}

/** The tasks a moved task sits among: visible tasks of the same scope and column, by `ordre`. */
export function voisinesDe(a: Atelier, tache: Tache, colonne: string, visibles: Tache[]): Tache[] {
  const { colonnes, general } = colonnesDe(tache, a.tableaux);
  return visibles
    .filter((t) => t.id !== tache.id)
    .filter((t) => (general ? colonnesDe(t, a.tableaux).general : t.tableau_id === tache.tableau_id))
    .filter((t) => colonneDeTache(t, colonnes, general) === colonne)
    .sort(parOrdre);
}

export async function deplacerTache(
  a: Atelier,
  tache: Tache,
  colonne: string,
  position: number | undefined,
  visibles: Tache[],
): Promise<void> {
  const { colonnes, general } = colonnesDe(tache, a.tableaux);
  const voisines = voisinesDe(a, tache, colonne, visibles);
  const { ordre, decalees } = placement(voisines, position, a.taches);
  const ancienne = colonneDeTache(tache, colonnes, general);
  if (ancienne === colonne && ordre === tache.ordre) return;
  const patch: Partial<Tache> = {
    ordre,
    ...patchStatut(tache, general ? (colonne as Tache["statut"]) : statutDeColonne(colonnes, colonne)),
  };
  if (!general) patch.colonne = colonne;
  for (const d of decalees) {
    const voisine = a.taches.find((t) => t.id === d.id);
    if (voisine) await enregistrerTache(a, voisine, { ordre: d.ordre });
  }
  if (await enregistrerTache(a, tache, patch)) apresFait(a, tache, patch);
}

export async function changerColonne(a: Atelier, tache: Tache, colonne: string): Promise<void> {
  const { colonnes, general } = colonnesDe(tache, a.tableaux);
  if (colonneDeTache(tache, colonnes, general) === colonne) return;
  const patch: Partial<Tache> = patchStatut(tache, general ? (colonne as Tache["statut"]) : statutDeColonne(colonnes, colonne));
  if (!general) patch.colonne = colonne;
  if (await enregistrerTache(a, tache, patch)) apresFait(a, tache, patch);
}

export async function basculerFait(a: Atelier, tache: Tache, visibles: Tache[]): Promise<void> {
  if (tache.statut !== "fait" && tache.bloquee_par) {
    const bloqueur = a.taches.find((t) => t.id === tache.bloquee_par);
    if (
      bloqueur &&
      bloqueur.statut !== "fait" &&
      !(await confirmer(`« ${tache.titre} » attend « ${bloqueur.titre} », qui n'est pas finie. La marquer faite quand même ?`))
    )
      return;
  }
  const { colonnes, general } = colonnesDe(tache, a.tableaux);
  if (general) return deplacerTache(a, tache, tache.statut === "fait" ? "a_faire" : "fait", undefined, visibles);
  if (tache.statut !== "fait") {
    const faite = colonnes.find((c) => c.fait);
    if (faite) return deplacerTache(a, tache, faite.id, undefined, visibles);
    const patch = patchStatut(tache, "fait");
    if (await enregistrerTache(a, tache, patch)) apresFait(a, tache, patch);
    return;
  }
  const ici = colonneDeTache(tache, colonnes, general);
  if (colonnes.find((c) => c.id === ici)?.fait) return deplacerTache(a, tache, colonnes[0].id, undefined, visibles);
  await enregistrerTache(a, tache, { statut: statutDeColonne(colonnes, ici), fait_le: null });
}

export async function statutEnMasse(a: Atelier, ids: string[], statut: Tache["statut"], nomStatut: string): Promise<void> {
  const choisies = a.taches.filter((t) => ids.includes(t.id));
  for (const t of choisies) await changerColonne(a, t, colonnePourStatut(colonnesDe(t, a.tableaux).colonnes, statut));
  toast(`${choisies.length} tâche${s(choisies.length)} : ${nomStatut.toLowerCase()}`);
}

export interface NouvelleTache {
  titre: string;
  note?: string;
  assigne?: string | null;
  echeance?: string | null;
  priorite?: string;
  freq?: RepetitionTache["freq"] | "";
  tableauId?: string | null;
  colonne?: string;
  ordre: number;
}

export async function creerTache(a: Atelier, n: NouvelleTache): Promise<Tache> {
  const tableau = a.tableaux.find((b) => b.id === n.tableauId);
  const colonnes = tableau?.colonnes ?? COLONNES_DEFAUT;
  const colonne = n.colonne ?? colonnes[0].id;
  const statut = tableau ? statutDeColonne(colonnes, colonne) : (colonne as Tache["statut"]);
  const ligne: Record<string, unknown> = {
    entreprise_id: a.entrepriseId,
    titre: n.titre.trim(),
    note: n.note ?? "",
    statut,
    priorite: n.priorite ?? "normale",
    echeance: n.echeance ?? null,
    assigne: n.assigne ?? null,
    tableau_id: tableau?.id ?? null,
    colonne: tableau ? colonne : null,
    ordre: n.ordre,
    etiquettes: [],
    checklist: [],
    fait_le: statut === "fait" ? new Date().toISOString() : null,
  };
  if (n.freq) {
    ligne.repetition = { freq: n.freq, intervalle: 1, jusqua: null };
    ligne.echeance = n.echeance ?? jourIso();
  }
  const cree = await inserer<Tache>("taches", ligne);
  a.setTaches((liste) => (liste.some((t) => t.id === cree.id) ? liste : [...liste, cree]));
  noterJournal(a.entrepriseId, "a ajouté la tâche", cree.titre);
  return cree;
}

export async function dupliquer(a: Atelier, tache: Tache): Promise<void> {
  const copie: Record<string, unknown> = { ...tache, titre: `${tache.titre} (copie)`, ordre: tache.ordre + 0.001 };
  for (const champ of ["id", "created_at", "fait_le", "cree_par"]) delete copie[champ];
  if (tache.statut === "fait") {
    copie.statut = "a_faire";
    const tableau = a.tableaux.find((b) => b.id === tache.tableau_id);
    if (tableau) copie.colonne = tableau.colonnes[0]?.id ?? null;
  }
  try {
    await inserer("taches", copie);
  } catch (e) {
    toast(message(e));
  }
}

export async function supprimerTaches(a: Atelier, ids: string[]): Promise<void> {
  if (ids.length === 1) {
    const t = a.taches.find((x) => x.id === ids[0]);
    if (!t || !(await confirmer(`Supprimer la tâche « ${t.titre} » ?`))) return;
  } else if (!(await confirmer(`Supprimer ${ids.length} tâche${s(ids.length)} ? C'est définitif.`))) return;
  a.setTaches((liste) => liste.filter((t) => !ids.includes(t.id)));
  try {
    valeurDe(await base.from("taches").delete().in("id", ids));
    toast(`${ids.length} tâche${s(ids.length)} supprimée${s(ids.length)}`);
  } catch (e) {
    toast(`Pas supprimé : ${message(e)}`);
  }
  invalider("taches");
}

/** Writes one person (or nobody) as a task's assignees: the list too in multi-assignee mode. */
export const patchAssignes = (liste: string[], multi: boolean): Partial<Tache> =>
  multi ? { assignes: liste, assigne: liste[0] ?? null } : { assigne: liste[0] ?? null };

export async function assignerEnMasse(a: Atelier, ids: string[], membre: string | null, nom: string, multi: boolean): Promise<void> {
  for (const t of a.taches.filter((x) => ids.includes(x.id))) await enregistrerTache(a, t, patchAssignes(membre ? [membre] : [], multi));
  toast(membre ? `${ids.length} tâche${s(ids.length)} confiée${s(ids.length)} à ${nom}` : "Plus personne sur ces tâches");
}

// ---- boards and columns ----

export async function creerTableau(a: Atelier, nom: string, icone: string): Promise<TableauTaches> {
  const ordre = (a.tableaux.length ? Math.max(...a.tableaux.map((b) => b.ordre)) : 0) + 1;
  const cree = await inserer<TableauTaches>("tableaux", {
    entreprise_id: a.entrepriseId,
    nom: nom.trim(),
    icone: icone.trim(),
    colonnes: COLONNES_DEFAUT,
    ordre,
  });
  a.setTableaux((liste) => (liste.some((b) => b.id === cree.id) ? liste : [...liste, cree]));
  noterJournal(a.entrepriseId, "a créé le tableau", cree.nom);
  return cree;
}

export async function renommerTableau(tableau: TableauTaches, nom: string, icone: string): Promise<void> {
  await modifier("tableaux", tableau.id, { nom: nom.trim(), icone: icone.trim() });
}

export async function supprimerTableau(a: Atelier, tableau: TableauTaches): Promise<boolean> {
  const siennes = a.taches.filter((t) => t.tableau_id === tableau.id);
  const question =
    `Supprimer le tableau « ${tableau.nom} » ?` +
    (siennes.length ? ` Ses ${siennes.length} tâche${s(siennes.length)} (et leurs commentaires) seront supprimées aussi.` : "") +
    " C'est définitif.";
  if (!(await confirmer(question))) return false;
  try {
    if (siennes.length) {
      valeurDe(
        await base
          .from("tache_commentaires")
          .delete()
          .in(
            "tache_id",
            siennes.map((t) => t.id),
          ),
      );
      invalider("tache_commentaires");
      valeurDe(await base.from("taches").delete().eq("tableau_id", tableau.id));
      invalider("taches");
    }
    await supprimer("tableaux", tableau.id);
    toast("Tableau supprimé");
    return true;
  } catch (e) {
    toast(message(e));
    return false;
  }
}

/** Saves a board's new columns, then keeps each of its tasks in its column with the status it now implies. */
export async function enregistrerColonnes(a: Atelier, tableau: TableauTaches, colonnes: ColonneTableau[]): Promise<void> {
  a.setTableaux((liste) => liste.map((b) => (b.id === tableau.id ? { ...b, colonnes } : b)));
  try {
    await modifier("tableaux", tableau.id, { colonnes });
  } catch (e) {
    toast(`Pas enregistré : ${message(e)}`);
    a.rechargerTableaux();
    return;
  }
  for (const t of a.taches.filter((x) => x.tableau_id === tableau.id)) {
    const colonne = colonneDeTache(t, tableau.colonnes, false);
    const statut = statutDeColonne(colonnes, colonne);
    if (statut !== t.statut || colonne !== t.colonne) await enregistrerTache(a, t, { colonne, ...patchStatut(t, statut) });
  }
}

export const nouvelleColonneId = (maintenant = Date.now()) => `c${maintenant.toString(36)}`;

/** A member's comment on a task. */
export async function commenterTache(entrepriseId: string, tacheId: string, auteur: string | undefined, texte: string): Promise<void> {
  await inserer("tache_commentaires", { entreprise_id: entrepriseId, tache_id: tacheId, auteur, texte });
}

export const supprimerCommentaire = (id: string) => supprimer("tache_commentaires", id);
