// The caption of a post over its networks: split into one text per network from the headings the
// engine writes ("Instagram :", "## Légende TikTok / X"), assembled back into one stored text, the
// saved title and the counters shown under the caption.
import { RESEAUX_POST } from "../../posts/demandes";

const MOT_RESEAU = "(instagram|insta|tiktok|facebook|fb|twitter|x)";
/** A heading that names one or two networks. */
export const MOTIF_RESEAU = new RegExp(
  `^(?:(?:légende|legende|caption|texte|post)\\s*)?(?:(?:pour|for)\\s+)?${MOT_RESEAU}(?:\\s*(?:/|&|\\+|et|` +
    `and)\\s*${MOT_RESEAU})?\\s*(?:\\([^)]*\\))?$`,
  "i",
);
const LONGUEUR_MAX_TITRE_SECTION = 40;
const ALIAS: Record<string, string> = { insta: "instagram", fb: "facebook", twitter: "x" };

export type Legendes = Record<string, string>;

function depouiller(ligne: string): string {
  return ligne.replace(/^[#*=\-—–_[\s]+/u, "").replace(/[#*=\-—–_:\]\s]+$/u, "");
}

/** The networks a caption line names when it is a heading, else null. */
export function reseauxDuTitre(ligne: string): string[] | null {
  const nette = depouiller(ligne);
  if (nette.length > LONGUEUR_MAX_TITRE_SECTION) return null;
  const m = MOTIF_RESEAU.exec(nette);
  if (!m) return null;
  return [m[1], m[2]].filter(Boolean).map((mot) => {
    const bas = mot.toLowerCase();
    return ALIAS[bas] ?? bas;
  });
}

export function decouperLegende(legende: string, reseaux: readonly string[]): Legendes {
  const texte = legende.trim();
  const sections: { reseaux: string[]; lignes: string[] }[] = [];
  for (const ligne of texte.split("\n")) {
    const nommes = reseauxDuTitre(ligne);
    if (nommes) sections.push({ reseaux: nommes, lignes: [] });
    else sections[sections.length - 1]?.lignes.push(ligne);
  }
  const premiere = sections[0] ? sections[0].lignes.join("\n").trim() : "";
  const resultat: Legendes = {};
  for (const r of reseaux) {
    const section = sections.find((s) => s.reseaux.includes(r));
    resultat[r] = section ? section.lignes.join("\n").trim() : premiere || texte;
  }
  return resultat;
}

export function assemblerLegende(legendes: Legendes, reseaux: readonly string[]): string {
  const textes = reseaux.map((r) => legendes[r] ?? "");
  if (textes.every((t) => t === textes[0])) return textes[0] ?? "";
  return reseaux.map((r, i) => `${RESEAUX_POST.find((p) => p.id === r)?.nom ?? r}\n${textes[i]}`.trim()).join("\n\n");
}

const LONGUEUR_MAX_NOM = 120;
const LONGUEUR_MAX_DEBUT = 60;

/** The title saved: the name typed, else the caption's first real line, else "Post sans titre". */
export function titreDuPost(nom: string, legende: string): string {
  const saisi = nom.trim();
  if (saisi) return [...saisi].slice(0, LONGUEUR_MAX_NOM).join("");
  const ligne = legende
    .split("\n")
    .map((l) => l.trim())
    .find((l) => l && !reseauxDuTitre(l));
  if (!ligne) return "Post sans titre";
  if (ligne.length <= LONGUEUR_MAX_DEBUT) return ligne;
  const coupe = ligne.slice(0, LONGUEUR_MAX_DEBUT);
  const espace = coupe.lastIndexOf(" ");
  return `${(espace > 0 ? coupe.slice(0, espace) : coupe).trimEnd()}…`;
}

export interface Compteur {
  texte: string;
  depasse: boolean;
}

/** "312 / 280 (X)": the caption's characters against the smallest limit of the chosen networks. */
export function compteurCaracteres(legende: string, reseaux: readonly string[]): Compteur {
  const longueur = [...legende].length;
  const limites = RESEAUX_POST.filter((r) => reseaux.includes(r.id) && r.limite > 0).sort((a, b) => a.limite - b.limite);
  const plus = limites[0];
  if (!plus) return { texte: String(longueur), depasse: false };
  const nom = reseaux.length > 1 ? ` (${plus.nom})` : "";
  return { texte: `${longueur} / ${plus.limite}${nom}`, depasse: longueur > plus.limite };
}

const MAX_HASHTAGS_INSTAGRAM = 30;

export function compteurHashtags(legende: string, reseaux: readonly string[]): Compteur {
  const tags = new Set(legende.match(/#[\p{L}\p{N}_]+/gu) ?? []);
  const trop = reseaux.includes("instagram") && tags.size > MAX_HASHTAGS_INSTAGRAM;
  const nom = tags.size > 1 ? "hashtags" : "hashtag";
  return { texte: `${tags.size} ${nom}${trop ? ` · ${MAX_HASHTAGS_INSTAGRAM} max sur Instagram` : ""}`, depasse: trop };
}
