// The vocabulary of a post request (networks, formats, languages), its one-sentence summary and the
// strict instructions appended to every message sent to the creation engine.
import { nomFichier } from "../donnees/fichiers";
import { RESEAUX_SOCIAUX } from "../kit/reseaux";

export type IdReseau = "instagram" | "tiktok" | "facebook" | "x";
export type IdFormat = "carrousel" | "story" | "image" | "video" | "texte";
export type IdLangue = "fr" | "en" | "fr+en";

export interface ReseauPost {
  id: IdReseau;
  nom: string;
  /** Image sizes as the engine's instructions name them. */
  taille: string;
  /** Caption characters; 0 means no limit. */
  limite: number;
  couleur: string;
}

export interface FormatPost {
  id: IdFormat;
  nom: string;
  aide: string;
  icone: "posts" | "image" | "crayon";
  /** The format as it reads inside a sentence. */
  texte: string;
}

export interface Demande {
  reseaux: string[];
  format: string;
  langue: string;
}

function couleurDe(id: string): string {
  return RESEAUX_SOCIAUX.find((r) => r.id === id)?.couleur ?? "var(--doux)";
}

export const RESEAUX_POST: readonly ReseauPost[] = (
  [
    { id: "instagram", nom: "Instagram", taille: "images 4:5 (1080×1350)", limite: 2200 },
    { id: "tiktok", nom: "TikTok", taille: "images verticales 9:16 (1080×1920)", limite: 2200 },
    { id: "facebook", nom: "Facebook", taille: "images 4:5 (1080×1350)", limite: 0 },
    { id: "x", nom: "X", taille: "1 à 4 images", limite: 280 },
  ] as const
).map((r) => ({ ...r, couleur: couleurDe(r.id) }));

export const FORMATS_POST: readonly FormatPost[] = [
  { id: "carrousel", nom: "Carrousel", aide: "Plusieurs images", icone: "posts", texte: "un carrousel" },
  { id: "story", nom: "Story", aide: "1 à 3 écrans verticaux", icone: "image", texte: "une story" },
  { id: "image", nom: "Une image", aide: "Un seul visuel", icone: "image", texte: "une seule image" },
  { id: "video", nom: "Vidéo", aide: "TikTok / Reels 9:16", icone: "posts", texte: "une vidéo verticale" },
  { id: "texte", nom: "Texte seul", aide: "Légende, sans image", icone: "crayon", texte: "seulement le texte" },
];

export const LANGUES_POST: readonly { id: IdLangue; nom: string }[] = [
  { id: "fr", nom: "En français" },
  { id: "en", nom: "En anglais" },
  { id: "fr+en", nom: "Français et anglais" },
];

export function reseauPost(id: string): ReseauPost | undefined {
  return RESEAUX_POST.find((r) => r.id === id);
}

export function formatPost(id: string): FormatPost | undefined {
  return FORMATS_POST.find((f) => f.id === id);
}

/** "a", "a et b", "a, b et c". */
export function joindreNoms(noms: readonly string[]): string {
  if (noms.length <= 1) return noms[0] ?? "";
  return `${noms.slice(0, -1).join(", ")} et ${noms[noms.length - 1]}`;
}

function nomsReseaux(ids: readonly string[]): string[] {
  return ids.map((id) => reseauPost(id)?.nom ?? id);
}

function texteFormat(id: string): string {
  return formatPost(id)?.texte ?? id;
}

export function resumeDemande({ format, reseaux, langue }: Demande): string {
  const quoi = texteFormat(format);
  const pour = reseaux.length ? joindreNoms(nomsReseaux(reseaux)) : "aucun réseau";
  const enQuelleLangue = langue === "fr" ? "en français" : langue === "en" ? "en anglais" : "en français et en anglais";
  return `${quoi.charAt(0).toUpperCase()}${quoi.slice(1)} pour ${pour}, ${enQuelleLangue}.`;
}

const PRECISION_FORMAT: Record<string, string> = {
  story: " (1 à 3 écrans verticaux 1080×1920, même pour Instagram/Facebook)",
  image: " (une seule slide, pas de carrousel)",
  texte: " : aucune image, seulement les textes à copier-coller",
  video:
    " : une vidéo MP4 verticale 1080×1920 (TikTok, Reels). Suis le skill vidéo de la marque s'il existe (ex. brenmoor-video) ; " +
    "la vidéo du concert jointe dans ./uploads passe avant tout. Livre le .mp4 dans " +
    "./sorties/<date · titre>/ avec son aperçu et la description",
};

const LIGNE_LANGUE: Record<string, string> = {
  fr: "- Langue : FRANÇAIS SEULEMENT. Ne fais PAS de version anglaise.",
  en: "- Langue : ANGLAIS SEULEMENT (textes des images et légendes en anglais). Ne fais PAS de version française.",
};

export function consignesPost({ reseaux, format, langue }: Demande): string {
  const noms = nomsReseaux(reseaux).join(", ");
  const tailles = reseaux.map((id) => `${reseauPost(id)?.nom ?? id} = ${reseauPost(id)?.taille ?? ""}`).join(" ; ");
  return [
    "CONSIGNES STRICTES DE CE POST (elles passent avant les habitudes du skill) :",
    `- Réseaux : ${noms} SEULEMENT. Ne fabrique et ne livre que pour ces réseaux (${tailles}). Aucun autre format, ` +
      `aucun dossier pour un autre réseau.`,
    `- Format : ${texteFormat(format)}${PRECISION_FORMAT[format] ?? ""}.`,
    LIGNE_LANGUE[langue] ?? "- Langue : français ET anglais (la version anglaise dans un dossier English/).",
    `- Légendes : seulement pour ${noms}.`,
  ].join("\n");
}

/** The message sent to the engine: the idea, its instructions, then the attached images' names. */
export function promptPost(idee: string, demande: Demande, images: readonly string[] = []): string {
  const message = `${idee.trim()}\n\n${consignesPost(demande)}`;
  if (!images.length) return message;
  return `${message}\n\nImages jointes (dans ./uploads) : ${images.map(nomFichier).join(", ")}`;
}
