// The composer's own wording that depends on the form: the networks' count, the media hint, the
// planning choices and what each one does, the closing summary, and whether anything changed.
import { estVideo, heureCourte, texteCompte } from "../../kit";
import { RESEAUX_POST } from "../../posts/demandes";
import type { Post } from "../../donnees/lignes";
import { statutDe } from "../../posts/statuts";
import type { Depart } from "./etat";
import type { Quand } from "./enregistrement";

export const QUITTER_SANS_ENREGISTRER = "Quitter sans enregistrer tes changements ?";

export function texteReseauxChoisis(n: number): string {
  return n === 0 ? "Choisis-en au moins un" : texteCompte(n, "choisi");
}

export function indiceMedias(medias: readonly string[], story: boolean): string {
  if (medias.some((m) => estVideo(m))) return "Vidéo verticale 9:16 : TikTok et Reels Instagram. Jusqu'à 50 Mo.";
  if (medias.length > 1) return "Glisse une image pour changer l'ordre. La première sert de couverture.";
  if (story) return "Format vertical 9:16 conseillé.";
  return "JPG ou PNG, format 4:5 conseillé pour Instagram.";
}

const JOUR_LONG = new Intl.DateTimeFormat("fr-FR", { weekday: "long", day: "numeric", month: "long" });
const JOUR_MOIS = new Intl.DateTimeFormat("fr-FR", { day: "numeric", month: "long" });

export function optionsQuand(post: Pick<Post, "statut"> | null): { id: Quand; nom: string }[] {
  const statut = post ? statutDe(post.statut).id : null;
  return [
    { id: "programmer", nom: "Programmer" },
    { id: "maintenant", nom: statut === "publie" ? "Publié" : "Maintenant" },
    { id: "brouillon", nom: statut === "idee" ? "Garder en idée" : "Garder en brouillon" },
  ];
}

/** What the chosen planning does, under the choice; none for "Programmer", whose fields say it. */
export function explicationQuand(quand: Quand, post: Pick<Post, "statut" | "publie_le" | "programme_le"> | null): string | null {
  if (quand === "maintenant") {
    if (post && statutDe(post.statut).id === "publie" && post.publie_le) {
      const d = new Date(post.publie_le);
      return `Publié ${JOUR_LONG.format(d)} à ${heureCourte(d)}.`;
    }
    return (
      "Vestrio ne publie pas à ta place : copie le texte, télécharge les images et publie-les. Le " +
      "post sera marqué « Publié » aujourd'hui."
    );
  }
  if (quand === "brouillon") {
    const jour = post?.programme_le ? ` pour le ${JOUR_MOIS.format(new Date(post.programme_le))}` : ", sans date";
    return `Il reste dans « Mes posts »${jour}. Tu le programmeras plus tard.`;
  }
  return null;
}

/** The closing bar: networks, media and characters of the caption. */
export function resumeComposeur(reseaux: readonly string[], medias: readonly string[], legende: string): string {
  const noms = RESEAUX_POST.filter((r) => reseaux.includes(r.id))
    .map((r) => r.nom)
    .join(", ");
  const images = medias.some((m) => estVideo(m)) ? "Vidéo" : medias.length ? texteCompte(medias.length, "image") : "Sans image";
  return [noms, images, texteCompte([...legende].length, "caractère")].filter(Boolean).join(" · ");
}

type Instantane = Pick<
  Depart,
  "reseaux" | "medias" | "commune" | "legendes" | "separees" | "nom" | "story" | "quand" | "valider" | "jour" | "heure" | "assigne"
>;

/** The fields whose change asks before leaving, as one comparable text. */
export function instantane(f: Instantane): string {
  const { reseaux, medias, commune, legendes, separees, nom, story, quand, valider, jour, heure, assigne } = f;
  return JSON.stringify({
    reseaux,
    medias,
    legendes: separees ? legendes : commune,
    separees,
    nom,
    story,
    quand,
    valider,
    jour,
    heure,
    assigne,
  });
}
