// What an engine delivery puts into the composer: its caption, its media (a video alone, or the images
// of its main folder), the story images and the versions, one per folder of images.
import type { Livraison } from "../../donnees";
import { imagesDeLivraison, videosOrdonnees, type Remplissage, type Version } from "../composeur";

const LONGUEUR_MAX_TITRE = 80;

/** The delivery's images grouped by their folder below the delivery, in order of first appearance. */
export function groupesImages(livraison: Pick<Livraison, "chemin" | "images">): Version[] {
  const racine = livraison.chemin.replace(/[/\\]+$/, "");
  const groupes = new Map<string, string[]>();
  for (const image of livraison.images) {
    const dedans = image.startsWith(`${racine}/`) || image.startsWith(`${racine}\\`);
    const relatif = dedans ? image.slice(racine.length + 1) : (image.split(/[/\\]/).pop() ?? image);
    const dossiers = relatif.split(/[/\\]/).slice(0, -1);
    const nom = dossiers.length ? dossiers.join(" · ") : "Images";
    groupes.set(nom, [...(groupes.get(nom) ?? []), image]);
  }
  return [...groupes].map(([nom, images]) => ({ nom, images }));
}

const PRINCIPAL = /instagram|carrousel/i;
const STORY = /tiktok|story/i;
const ANGLAIS = /english/i;

export function titreDuSujet(sujet: string): string {
  return [...(sujet.split("\n")[0] ?? "")].slice(0, LONGUEUR_MAX_TITRE).join("").trim();
}

export function remplissageDeLivraison(livraison: Livraison, format: string, sujet: string): Remplissage {
  const titre = titreDuSujet(sujet);
  const legende = livraison.legende ?? "";
  const video = videosOrdonnees(livraison.videos)[0];
  if (video) return { legende, medias: [video], extras: [], versions: [], story: false, titre };
  const groupes = groupesImages(livraison);
  const principal = groupes.find((g) => PRINCIPAL.test(g.nom) && !ANGLAIS.test(g.nom)) ?? groupes[0];
  const story = groupes.find((g) => g !== principal && STORY.test(g.nom) && !ANGLAIS.test(g.nom));
  const { prioritaires, extras } = imagesDeLivraison(livraison);
  const plusieurs = groupes.length > 1;
  return {
    legende,
    medias: plusieurs ? principal.images : prioritaires,
    extras: story ? story.images : extras,
    versions: plusieurs ? [principal, ...groupes.filter((g) => g !== principal)] : [],
    story: format === "story",
    titre,
  };
}
