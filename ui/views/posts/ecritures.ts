// Writes of the posts: status changes with their planning event, duplicates, deletion, moves in the
// calendar, quick ideas and results.
import { base } from "../../donnees/base";
import { SEAU } from "../../donnees/constantes";
import { inserer, invalider, modifier, noterJournal, supprimer } from "../../donnees/ecritures";
import { nomFichier } from "../../donnees/fichiers";
import type { Post, StatsPost } from "../../donnees/lignes";
import { valeurDe, valeurOu } from "../../donnees/reponse";
import { dateCourte, heureCourte } from "../../kit/format";
import { statutDe, type IdStatut } from "../../posts/statuts";

const HEURE_MS = 3_600_000;
const DUREE_EVENEMENT_MS = 30 * 60_000;

export type ChampsPost = Partial<Omit<Post, "id" | "entreprise_id" | "cree_par" | "created_at">>;

async function evenementDuPost(entrepriseId: string, postId: string): Promise<string | null> {
  const lignes = valeurDe(await base.from("evenements").select("id").eq("entreprise_id", entrepriseId).eq("post_id", postId).limit(1)) as
    { id: string }[] | null;
  return lignes?.[0]?.id ?? null;
}

async function retirerEvenement(id: string | null): Promise<void> {
  if (!id) return;
  try {
    await supprimer("evenements", id);
  } catch {
    // the planning mirror may already be gone: the post's change stands
  }
}

/** The planning event "Publier : <title>" of a planned post, made or brought up to date. */
export async function lierEvenement(
  entrepriseId: string,
  postId: string,
  titre: string,
  date: Date,
  assigne: string | null,
): Promise<void> {
  const champs = {
    titre: `Publier : ${titre}`,
    type: "post",
    debut: date.toISOString(),
    fin: new Date(date.getTime() + DUREE_EVENEMENT_MS).toISOString(),
    assigne,
  };
  const id = await evenementDuPost(entrepriseId, postId);
  if (id) await modifier("evenements", id, champs);
  else await inserer("evenements", { ...champs, entreprise_id: entrepriseId, post_id: postId });
}

export async function changerStatutPost(
  entrepriseId: string,
  post: Post,
  statut: IdStatut,
  date?: Date | string | null,
  extra: ChampsPost = {},
): Promise<void> {
  const patch: ChampsPost = { ...extra, statut, updated_at: new Date().toISOString() };
  const titre = extra.titre ?? post.titre;
  if (statut === "programme") {
    const quand = date ? new Date(date) : post.programme_le ? new Date(post.programme_le) : new Date(Date.now() + 24 * HEURE_MS);
    patch.programme_le = quand.toISOString();
    await lierEvenement(entrepriseId, post.id, titre, quand, extra.assigne !== undefined ? extra.assigne : post.assigne);
    noterJournal(entrepriseId, `a programmé pour le ${dateCourte(quand)}`, titre);
  } else if (statut === "publie") {
    patch.publie_le = new Date().toISOString();
    noterJournal(entrepriseId, "a publié", titre);
  } else if (statut === "a_valider") {
    noterJournal(entrepriseId, "demande une validation pour", titre);
  }
  if (statutDe(post.statut).id === "programme" && statut !== "programme" && statut !== "publie") {
    await retirerEvenement(await evenementDuPost(entrepriseId, post.id).catch(() => null));
  }
  await modifier("posts", post.id, patch);
}

function estDistante(image: string): boolean {
  return /^(https?:|data:|blob:)/i.test(image);
}

/** A copy of the post (an idea stays an idea, anything else becomes a draft) with its own copies of the stored images. */
export async function dupliquerPost(entrepriseId: string, post: Post): Promise<Post> {
  const copie = await inserer<Post>("posts", {
    entreprise_id: entrepriseId,
    titre: `${post.titre} (copie)`,
    statut: statutDe(post.statut).id === "idee" ? "idee" : "brouillon",
    reseaux: post.reseaux ?? [],
    format: post.format,
    legende: post.legende ?? "",
    assigne: post.assigne,
  });
  const images: string[] = [];
  for (const image of post.images ?? []) {
    if (estDistante(image)) {
      images.push(image);
      continue;
    }
    const cible = [entrepriseId, "posts", copie.id, nomFichier(image)].join("/");
    if (valeurOu(await base.storage.from(SEAU).copy(image, cible), null)) images.push(cible);
  }
  if (images.length) {
    await modifier("posts", copie.id, { images });
    copie.images = images;
  }
  noterJournal(entrepriseId, "a dupliqué le post", post.titre);
  return copie;
}

/** Deletes the post, its planning event and its stored images. */
export async function supprimerPost(entrepriseId: string, post: Post): Promise<void> {
  const evenement = await evenementDuPost(entrepriseId, post.id).catch(() => null);
  await supprimer("posts", post.id);
  await retirerEvenement(evenement);
  const stockees = (post.images ?? []).filter((i) => !estDistante(i));
  if (stockees.length)
    await base.storage
      .from(SEAU)
      .remove(stockees)
      .catch(() => undefined);
}

export const PUBLIE_IMMOBILE = "Un post publié ne se déplace pas";

function memeJour(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

/**
 * Moves a post to a day, keeping its planned hour (18:00 when it has none). Gives the toast text,
 * or null when the post already stands on that day; throws for a published post.
 */
export async function deplacerPost(entrepriseId: string, post: Post, jour: Date): Promise<string | null> {
  if (statutDe(post.statut).id === "publie") throw new Error(PUBLIE_IMMOBILE);
  const avant = post.programme_le ? new Date(post.programme_le) : null;
  if (avant && memeJour(avant, jour)) return null;
  const quand = new Date(
    jour.getFullYear(),
    jour.getMonth(),
    jour.getDate(),
    avant ? avant.getHours() : 18,
    avant ? avant.getMinutes() : 0,
  );
  const programme = statutDe(post.statut).id === "programme";
  if (programme) await changerStatutPost(entrepriseId, post, "programme", quand);
  else await modifier("posts", post.id, { programme_le: quand.toISOString(), updated_at: new Date().toISOString() });
  return `${programme ? "Reprogrammé" : "Prévu"} le ${dateCourte(quand)} à ${heureCourte(quand)}`;
}

/** A quick idea, on a day at 18:00 local time when one is chosen. */
export async function noterIdee(entrepriseId: string, idee: string, jour: string | null): Promise<Post> {
  const [a, m, j] = (jour ?? "").split("-").map(Number);
  const programme = jour ? new Date(a, m - 1, j, 18, 0).toISOString() : null;
  const post = await inserer<Post>("posts", { entreprise_id: entrepriseId, titre: idee.trim(), statut: "idee", programme_le: programme });
  noterJournal(entrepriseId, "a noté une idée", post.titre);
  return post;
}

export type ChiffresPost = Pick<StatsPost, "vues" | "likes" | "commentaires" | "partages" | "enregistrements" | "nouveaux_abonnes">;

export async function enregistrerResultats(entrepriseId: string, postId: string, chiffres: ChiffresPost): Promise<void> {
  const reponse = await base
    .from("stats_posts")
    .upsert({ post_id: postId, entreprise_id: entrepriseId, ...chiffres, maj_le: new Date().toISOString() }, { onConflict: "post_id" });
  invalider("stats_posts");
  valeurDe(reponse);
}
