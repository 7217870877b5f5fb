// An engine delivery filed straight as a post (the phone requests' relay): the post, its media stored
// under its folder, and its planning event when it is planned.
import { inserer, modifier, noterJournal, type Livraison } from "../../donnees";
import { dateCourte } from "../../kit";
import { envoyerMedias, imagesDeLivraison, videosOrdonnees } from "./medias";
import type { Post } from "../../donnees/lignes";
import { lierEvenement } from "../posts/ecritures";

export interface OptionsPartage {
  titre?: string;
  statut?: string;
  legende?: string;
  reseaux?: string[];
  format?: string;
  programme_le?: string | null;
}

/** The delivery folder's name without its leading "YYYY-MM-DD · ". */
export function titreDeLivraison(nom: string): string {
  return nom.replace(/^\d{4}-\d{2}-\d{2} · /, "");
}

export async function partagerLivraison(entrepriseId: string, livraison: Livraison, options: OptionsPartage | string = {}): Promise<Post> {
  const o: OptionsPartage = typeof options === "string" ? { titre: options } : options;
  const programme = o.programme_le ?? null;
  const post = await inserer<Post>("posts", {
    entreprise_id: entrepriseId,
    titre: o.titre ?? titreDeLivraison(livraison.nom),
    statut: o.statut ?? "a_valider",
    legende: o.legende ?? livraison.legende ?? "",
    reseaux: o.reseaux?.length ? o.reseaux : ["instagram"],
    format: o.format ?? "",
    programme_le: programme,
  });
  const video = videosOrdonnees(livraison.videos)[0];
  const { prioritaires, extras } = imagesDeLivraison(livraison);
  const images = video
    ? await envoyerMedias(entrepriseId, post.id, [video])
    : await envoyerMedias(entrepriseId, post.id, prioritaires, extras);
  const patch: Record<string, unknown> = { images, ...(video ? { format: "video" } : {}) };
  await modifier("posts", post.id, patch);
  if (post.statut === "programme" && programme) await lierEvenement(entrepriseId, post.id, post.titre, new Date(programme), null);
  noterJournal(
    entrepriseId,
    post.statut === "programme" && programme ? `a programmé pour le ${dateCourte(programme)}` : "a proposé le post",
    post.titre,
  );
  return { ...post, ...patch, images };
}
