// The post as one network would show it on a phone, with the one remark that matters for that network.
import { SegmentPeriode } from "../../kit";
import { ApercuTelephone } from "../../posts/apercus";
import { RESEAUX_POST } from "../../posts/demandes";
import styles from "./composeur.module.css";

const LIMITE_X = 280;

export function noteApercu(reseau: string, texte: string, images: number, story: boolean): string {
  const exces = [...texte].length - LIMITE_X;
  if (reseau === "x" && exces > 0) return `Trop long pour X : ${exces} caractère${exces > 1 ? "s" : ""} en trop (surlignés).`;
  if (reseau === "instagram" && images === 0) return "Instagram ne publie pas un post sans image.";
  if (reseau === "tiktok" && images === 0) return "TikTok a besoin d'une image ou d'une vidéo verticale.";
  if (story && reseau !== "x" && reseau !== "tiktok") return "Une story n'affiche pas de légende.";
  if (reseau === "instagram") return "Instagram coupe la légende après 2 lignes.";
  if (reseau === "facebook") return "Facebook coupe le texte après quelques lignes.";
  if (reseau === "tiktok") return "TikTok coupe la description après 2 lignes.";
  return "X limite le texte à 280 caractères.";
}

interface Proprietes {
  reseaux: string[];
  reseau: string;
  onReseau: (id: string) => void;
  nom: string;
  pseudo: (reseau: string) => string;
  images: string[];
  imagesTiktok: string[];
  texte: string;
  story: boolean;
  quand: string;
}

export function ApercuComposeur({ reseaux, reseau, onReseau, nom, pseudo, images, imagesTiktok, texte, story, quand }: Proprietes) {
  const montre = reseaux.includes(reseau) ? reseau : (reseaux[0] ?? "instagram");
  const vues = montre === "tiktok" ? imagesTiktok : images;
  const avecStory = story && montre !== "x";
  return (
    <div className={styles.apercu} data-testid="apercu-composeur">
      {reseaux.length > 1 && (
        <SegmentPeriode
          valeur={montre}
          options={RESEAUX_POST.filter((r) => reseaux.includes(r.id)).map((r) => ({ id: r.id, nom: r.nom }))}
          onChange={onReseau}
        />
      )}
      <ApercuTelephone reseau={montre} d={{ nom, pseudo: pseudo(montre), images: vues.filter(Boolean), texte, story: avecStory, quand }} />
      <p className={styles.note}>{noteApercu(montre, texte, vues.length, avecStory)}</p>
    </div>
  );
}
