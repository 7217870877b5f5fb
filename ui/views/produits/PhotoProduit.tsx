// The photo block of a saved article: add, change or remove the firm's own picture.
import { useRef } from "react";
import { Bouton, confirmer, useAction } from "../../kit";
import { changerPhoto, EXTENSIONS_PHOTO, retirerPhoto } from "./photos";
import { VignetteProduit } from "./VignetteProduit";
import type { Produit } from "../../donnees/lignes";
import styles from "./produits.module.css";

export function PhotoProduit({ entrepriseId, produit }: { entrepriseId: string; produit: Produit }) {
  const selecteur = useRef<HTMLInputElement>(null);
  const { enCours, agir } = useAction();

  return (
    <section className={styles.photoFiche}>
      <VignetteProduit article={produit} format="carte" />
      <div className={styles.photoActions}>
        <Bouton icone="image" disabled={enCours} onClick={() => selecteur.current?.click()}>
          {produit.photo ? "Changer la photo" : "Ajouter une photo"}
        </Bouton>
        {produit.photo && (
          <Bouton
            variante="discret"
            icone="poubelle"
            disabled={enCours}
            onClick={() =>
              void agir(async () => {
                if (await confirmer(`Retirer la photo de « ${produit.nom} » ?`)) await retirerPhoto(produit);
              })
            }
          >
            Retirer la photo
          </Bouton>
        )}
        <input
          ref={selecteur}
          type="file"
          hidden
          data-testid="choix-photo"
          accept={Object.keys(EXTENSIONS_PHOTO).join(",")}
          onChange={(e) => {
            const fichier = e.target.files?.[0];
            e.target.value = "";
            if (fichier) void agir(() => changerPhoto(entrepriseId, produit, fichier));
          }}
        />
      </div>
    </section>
  );
}
