// A post's media: how each is addressed (a remote address, a file of this computer, or a path in the
// firm's bucket), how the composer stores them under the post's folder, which images of an engine
// delivery become the post's media, and saving them to the downloads.
import { useEffect, useState } from "react";
import {
  commandesNatives,
  deposerFichier,
  FICHIER_TROP_LOURD,
  telechargerFichier,
  urlFichierLocal,
  urlSignee,
  type Livraison,
} from "../../donnees";
import { extensionDe } from "../../donnees/fichiers";

export const EXTENSIONS_MEDIAS = ["png", "jpg", "jpeg", "webp", "heic", "gif", "mp4", "mov", "m4v"];
/** The bucket refuses larger objects; checked before sending anything. */
export const TAILLE_MAX_MEDIA = 50 * 1024 * 1024;
const MAX_IMAGES_LIVRAISON = 20;

export function estUrlDistante(media: string): boolean {
  return /^(data:|blob:|https?:\/\/)/i.test(media);
}

/** A path of this computer: "/…", a drive letter then ":\" or ":/", or "\\…". */
export function estCheminLocal(media: string): boolean {
  return media.startsWith("/") || /^[A-Za-z]:[\\/]/.test(media) || media.startsWith("\\\\");
}

export function imageLocale(chemin: string, version?: string | number): string {
  return urlFichierLocal(chemin, version);
}

function extensionDeType(type: string): string {
  const sous = type.split("/")[1]?.toLowerCase() ?? "";
  if (sous === "jpeg") return "jpg";
  if (sous === "svg+xml") return "svg";
  return sous && /^[a-z0-9]+$/.test(sous) ? sous : "png";
}

/** `<firm>/posts/<post>/<carrousel|story>-<position>-<stamp>.<extension>`. */
export function cheminMedia(
  entrepriseId: string,
  postId: string,
  role: "carrousel" | "story",
  position: number,
  horodatage: string,
  extension: string,
): string {
  return `${entrepriseId}/posts/${postId}/${role}-${String(position).padStart(2, "0")}-${horodatage}.${extension}`;
}

// The page may not fetch the local-file scheme: a file of this computer is read through the native
// side, piece by piece, so that a video up to the bucket's limit goes through.
async function contenu(media: string): Promise<Blob> {
  if (estCheminLocal(media)) {
    const fichier = await commandesNatives.lireParMorceaux(media, TAILLE_MAX_MEDIA);
    if (!fichier) throw new Error(FICHIER_TROP_LOURD);
    return fichier;
  }
  if (!estUrlDistante(media)) return telechargerFichier(media);
  const reponse = await fetch(media);
  if (!reponse.ok) throw new Error("Une image n'a pas pu être lue.");
  return reponse.blob();
}

/**
 * Stores the local files and blob addresses among `medias` then `extras` under the post's folder; a
 * stored path or a remote address stays as it is. Answers the stored list, in order.
 */
export async function envoyerMedias(
  entrepriseId: string,
  postId: string,
  medias: readonly string[],
  extras: readonly string[] = [],
): Promise<string[]> {
  const horodatage = Date.now().toString(36);
  const tous = [...medias, ...extras];
  const stockes: string[] = [];
  for (const [i, media] of tous.entries()) {
    if (!estCheminLocal(media) && !media.startsWith("blob:")) {
      stockes.push(media);
      continue;
    }
    const fichier = await contenu(media);
    if (fichier.size > TAILLE_MAX_MEDIA) throw new Error(FICHIER_TROP_LOURD);
    const extension = media.startsWith("blob:") ? extensionDeType(fichier.type) : extensionDe(media, "png");
    const chemin = cheminMedia(entrepriseId, postId, i < medias.length ? "carrousel" : "story", i + 1, horodatage, extension);
    stockes.push(await deposerFichier(chemin, fichier));
  }
  return stockes;
}

function dansDossier(chemin: string, motif: RegExp): boolean {
  const dossiers = chemin.split(/[/\\]/).slice(0, -1);
  return dossiers.some((d) => motif.test(d));
}

/** The delivery's main images (its "Instagram" or "Carrousel" folders, else all) and its story images. */
export function imagesDeLivraison(livraison: Pick<Livraison, "images">): { prioritaires: string[]; extras: string[] } {
  const principales = livraison.images.filter((c) => dansDossier(c, /^(instagram|carrousel)$/i));
  const prioritaires = (principales.length ? principales : livraison.images).slice(0, MAX_IMAGES_LIVRAISON);
  const extras = livraison.images
    .filter((c) => !prioritaires.includes(c) && dansDossier(c, /^(tiktok|story)$/i))
    .slice(0, MAX_IMAGES_LIVRAISON);
  return { prioritaires, extras };
}

const MARQUE_ANGLAIS = /english|[-_]en\b/i;

/** The delivered videos, the English ones last. */
export function videosOrdonnees(videos: readonly string[]): string[] {
  const nom = (c: string) => c.split(/[/\\]/).pop() ?? c;
  return [...videos.filter((v) => !MARQUE_ANGLAIS.test(nom(v))), ...videos.filter((v) => MARQUE_ANGLAIS.test(nom(v)))];
}

/** The address a medium is shown through; the empty text while a signed link is on its way. */
export function useImages(medias: readonly string[], version?: string | number): string[] {
  const cle = medias.join("\n");
  const [signes, setSignes] = useState<Record<string, string>>({});
  useEffect(() => {
    let actif = true;
    const stockes = cle.split("\n").filter((m) => m && !estUrlDistante(m) && !estCheminLocal(m));
    void Promise.all(stockes.map(async (m) => [m, await urlSignee(m)] as const)).then((paires) => {
      if (actif) setSignes(Object.fromEntries(paires));
    });
    return () => {
      actif = false;
    };
  }, [cle]);
  return medias.map((m) => (estUrlDistante(m) ? m : estCheminLocal(m) ? imageLocale(m, version) : (signes[m] ?? "")));
}

export function useImage(media: string | null | undefined, version?: string | number): string {
  return useImages(media ? [media] : [], version)[0] ?? "";
}

const INTERDITS_NOM = /[\\/:*?"<>|]/g;

/** "<title> 01.jpg": the file name a downloaded medium is saved under. */
export function nomTelechargement(titre: string, position: number, type: string): string {
  const base = [...titre.replace(INTERDITS_NOM, " ").trim()].slice(0, 60).join("").trim() || "post";
  return `${base} ${String(position).padStart(2, "0")}.${extensionDeType(type)}`;
}

/** Saves every medium to the downloads folder; false when one of them could not be saved. */
export async function telechargerImages(medias: readonly string[], titre: string): Promise<boolean> {
  let tout = true;
  for (const [i, media] of medias.entries()) {
    try {
      const fichier = await contenu(media);
      const lien = URL.createObjectURL(fichier);
      const a = document.createElement("a");
      a.href = lien;
      a.download = nomTelechargement(titre, i + 1, fichier.type);
      a.click();
      URL.revokeObjectURL(lien);
    } catch {
      tout = false;
    }
  }
  return tout;
}
