// An article's picture: its own stored photo, else the shop's, else an icon of its kind.
import { useUrlSignee } from "../../donnees";
import { Icone } from "../../kit";
import { adressePhoto } from "./photos";
import type { Produit } from "../../donnees/lignes";
import styles from "./produits.module.css";

const LARGEURS = { vignette: 96, carte: 400 } as const;

export function VignetteProduit({
  article,
  format = "vignette",
}: {
  article: Pick<Produit, "type" | "nom" | "photo" | "image_url">;
  format?: keyof typeof LARGEURS;
}) {
  const propre = useUrlSignee(article.photo);
  const largeur = LARGEURS[format] * (typeof window !== "undefined" && window.devicePixelRatio >= 2 ? 2 : 1);
  const src = article.photo ? propre : article.image_url ? adressePhoto(article.image_url, largeur) : "";
  const classe = `${styles.photoProduit} ${format === "carte" ? styles.formatCarte : styles.formatVignette}`;
  if (!src) {
    return (
      <span className={`${classe} ${styles.sansPhoto}`}>
        <Icone nom={article.type === "prestation" ? "horloge" : "image"} taille={format === "carte" ? 36 : 18} />
      </span>
    );
  }
  return <img className={classe} src={src} alt={article.nom} loading="lazy" referrerPolicy="no-referrer" />;
}
