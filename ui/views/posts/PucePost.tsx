// A post on a calendar day: thumbnail, time, networks and title in its status colour.
import type { PointerEvent } from "react";
import type { Post } from "../../donnees/lignes";
import { heureCourte } from "../../kit";
import { IconeReseau } from "../../posts/apercus";
import { datePost, statutDe } from "../../posts/statuts";
import { VignettePost } from "./VignettePost";
import styles from "./Posts.module.css";

interface ProprietesPuce {
  post: Post;
  enAvant: boolean;
  onOuvrir: () => void;
  onSaisir: (e: PointerEvent) => void;
}

export function PucePost({ post, enAvant, onOuvrir, onSaisir }: ProprietesPuce) {
  const statut = statutDe(post.statut);
  const date = datePost(post);
  return (
    <button
      type="button"
      className={`${styles.puce} ${enAvant ? styles.enAvant : ""}`}
      style={{ borderLeftColor: statut.couleur }}
      title={`${post.titre || "Sans titre"} · ${statut.nom}`}
      data-post={post.id}
      data-statut={statut.id}
      onPointerDown={onSaisir}
      onClick={onOuvrir}
    >
      <VignettePost post={post} taille={20} />
      {date && <span className={styles.heure}>{heureCourte(date)}</span>}
      <span className={styles.reseauxPuce}>
        {(post.reseaux ?? []).map((r) => (
          <IconeReseau key={r} id={r} taille={11} />
        ))}
      </span>
      <span className={styles.titrePuce}>{post.titre || "Sans titre"}</span>
    </button>
  );
}
