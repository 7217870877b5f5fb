// Saving the composer's form as a post: checks, status and format, the post row, its stored media and
// its status change, and the toast that says what happened.
import { inserer, modifier, noterJournal, retirerFichier } from "../../donnees";
import { estVideo, heureCourte } from "../../kit";
import { assemblerLegende, titreDuPost, type Legendes } from "./legende";
import { envoyerMedias, estCheminLocal, estUrlDistante } from "./medias";
import type { Post } from "../../donnees/lignes";
import { changerStatutPost } from "../posts/ecritures";
import type { IdStatut } from "../../posts/statuts";

export type Quand = "programmer" | "maintenant" | "brouillon";

export interface Formulaire {
  reseaux: string[];
  medias: string[];
  extras: string[];
  /** Whether the first version (or the only media set) is the one selected. */
  premiereVersion: boolean;
  /** The one caption of every network, when the captions are not separate. */
  commune: string;
  legendes: Legendes;
  separees: boolean;
  nom: string;
  story: boolean;
  quand: Quand;
  valider: boolean;
  /** The planned day and time as the fields give them (YYYY-MM-DD, HH:MM). */
  jour: string;
  heure: string;
  assigne: string | null;
}

const MARGE_PASSE_MS = 60_000;

export function legendeAssemblee(f: Pick<Formulaire, "commune" | "legendes" | "separees" | "reseaux">): string {
  return f.separees ? assemblerLegende(f.legendes, f.reseaux) : f.commune;
}

export function statutVise(
  f: Pick<Formulaire, "quand" | "valider" | "medias">,
  legende: string,
  post: Pick<Post, "statut"> | null,
): IdStatut {
  if (f.quand === "programmer") return f.valider ? "a_valider" : "programme";
  if (f.quand === "maintenant") return "publie";
  const idee = post === null || post.statut === "idee";
  return idee && f.medias.length === 0 && !legende.trim() ? "idee" : "brouillon";
}

export function formatVise(medias: readonly string[], story: boolean): string {
  if (medias.some((m) => estVideo(m))) return "video";
  if (story) return "story";
  if (medias.length === 0) return "texte";
  return medias.length === 1 ? "image" : "carrousel";
}

/** The planned instant of the form, or null when the day or the time is missing. */
export function instantPrevu(jour: string, heure: string): Date | null {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(jour) || !/^\d{2}:\d{2}$/.test(heure)) return null;
  const d = new Date(`${jour}T${heure}:00`);
  return Number.isNaN(d.getTime()) ? null : d;
}

const JOUR = new Intl.DateTimeFormat("fr-FR", { weekday: "short", day: "numeric", month: "short" });
export function jourLisible(d: Date): string {
  return JOUR.format(d);
}

/** The save button's text for the form as it stands. */
export function libelleEnregistrer(
  f: Pick<Formulaire, "quand" | "valider" | "jour" | "heure" | "medias">,
  legende: string,
  post: Post | null,
): string {
  if (f.quand === "programmer") {
    if (f.valider) return "Envoyer en validation";
    const d = instantPrevu(f.jour, f.heure);
    return d ? `Programmer le ${jourLisible(d)} à ${heureCourte(d)}` : "Programmer";
  }
  if (f.quand === "maintenant") return post?.statut === "publie" ? "Enregistrer" : "Marquer comme publié";
  return statutVise(f, legende, post) === "idee" ? "Enregistrer l'idée" : "Enregistrer le brouillon";
}

/** A refusal to show before anything is written, or null. */
export function refus(f: Formulaire, post: Post | null, maintenant = Date.now()): string | null {
  if (f.reseaux.length === 0) return "Choisis au moins un réseau";
  if (f.quand !== "programmer") return null;
  const d = instantPrevu(f.jour, f.heure);
  if (!d) return "Choisis le jour et l'heure";
  const inchange = post?.programme_le ? new Date(post.programme_le).getTime() === d.getTime() : false;
  if (!f.valider && d.getTime() < maintenant - MARGE_PASSE_MS && !inchange) return "Cette date est déjà passée : choisis un moment à venir";
  return null;
}

export interface Enregistre {
  post: Post;
  message: string;
}

function estStocke(media: string): boolean {
  return !estUrlDistante(media) && !estCheminLocal(media);
}

/** Writes the form as a post (a new one first inserted as a draft); throws the service's error. */
export async function enregistrerPost(entrepriseId: string, f: Formulaire, existant: Post | null): Promise<Enregistre> {
  const legende = legendeAssemblee(f);
  const statut = statutVise(f, legende, existant);
  const champs = {
    titre: titreDuPost(f.nom, legende),
    legende,
    reseaux: f.reseaux,
    format: formatVise(f.medias, f.story),
    assigne: f.assigne,
  };
  let post = existant;
  if (!post) {
    post = await inserer<Post>("posts", { ...champs, entreprise_id: entrepriseId, statut: "brouillon", programme_le: null });
    noterJournal(entrepriseId, "a créé le post", champs.titre);
  }
  const images = await envoyerMedias(entrepriseId, post.id, f.medias, f.premiereVersion ? f.extras : []);
  for (const ancienne of post.images ?? []) {
    if (estStocke(ancienne) && !images.includes(ancienne)) void retirerFichier(ancienne).catch(() => undefined);
  }
  const prevu = instantPrevu(f.jour, f.heure)?.toISOString() ?? null;
  const maintenant = new Date().toISOString();
  await modifier("posts", post.id, {
    ...champs,
    images,
    updated_at: maintenant,
    ...(statut === "a_valider" ? { programme_le: prevu } : {}),
  });
  const avant = { ...post, ...champs };
  const dejaPublie = existant?.statut === "publie" && statut === "publie";
  if (statut === "programme") await changerStatutPost(entrepriseId, avant, "programme", prevu);
  else if (!dejaPublie && (statut !== post.statut || statut === "a_valider")) await changerStatutPost(entrepriseId, avant, statut);

  const sauve: Post = {
    ...post,
    ...champs,
    images,
    statut,
    updated_at: maintenant,
    programme_le: statut === "programme" || statut === "a_valider" ? prevu : post.programme_le,
    publie_le: statut === "publie" ? (existant?.publie_le ?? maintenant) : post.publie_le,
  };
  return { post: sauve, message: messageEnregistre(statut, prevu, existant) };
}

function messageEnregistre(statut: IdStatut, prevu: string | null, existant: Post | null): string {
  if (statut === "programme" && prevu) return `Programmé le ${jourLisible(new Date(prevu))} à ${heureCourte(prevu)}`;
  if (statut === "a_valider") return "Envoyé à l'équipe pour validation";
  if (statut === "publie") return existant?.statut === "publie" ? "Post enregistré" : "Marqué comme publié";
  return "Brouillon enregistré";
}
