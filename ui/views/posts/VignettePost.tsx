// A post's thumbnail: its first image (a stored one through a signed link), else an icon.
import { useUrlSignee } from "../../donnees/stockage";
import type { Post } from "../../donnees/lignes";
import { Icone, Media } from "../../kit";
import { statutDe } from "../../posts/statuts";
import styles from "./Posts.module.css";

function iconeDe(post: Pick<Post, "statut" | "format">): string {
  if (statutDe(post.statut).id === "idee") return "bulle";
  if (post.format === "texte") return "crayon";
  if (post.format === "video") return "posts";
  return "image";
}

export function VignettePost({ post, taille = 32 }: { post: Pick<Post, "statut" | "format" | "images">; taille?: number }) {
  const premiere = post.images?.[0] ?? null;
  const distante = premiere !== null && /^(https?:|data:|blob:)/i.test(premiere);
  const signee = useUrlSignee(distante ? null : premiere);
  const src = distante ? premiere : signee;
  const cadre = { width: taille, height: taille };
  if (src) return <Media src={src} className={styles.vignette} style={cadre} alt="" />;
  return (
    <span className={`${styles.vignette} ${styles.vignetteIcone}`} style={cadre}>
      <Icone nom={iconeDe(post)} taille={Math.round(taille * 0.5)} />
    </span>
  );
}
