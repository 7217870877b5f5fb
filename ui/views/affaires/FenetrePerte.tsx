// The loss window: why the deal was lost, typed or picked among the quick reasons.
import { useState } from "react";
import { Bouton, Champ, Modale } from "../../kit";
import { MOTIFS_PERTE } from "./affaires";
import styles from "./affaires.module.css";
import type { Affaire } from "../../donnees/lignes";

export function FenetrePerte({
  affaire,
  onFermer,
  onPerdue,
}: {
  affaire: Affaire;
  onFermer: () => void;
  onPerdue: (motif: string) => void;
}) {
  const [motif, setMotif] = useState(affaire.motif_perte);
  return (
    <Modale
      titre={`Affaire perdue : ${affaire.titre}`}
      onFermer={onFermer}
      pied={
        <>
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="danger" onClick={() => onPerdue(motif.trim())}>
            Marquer perdue
          </Bouton>
        </>
      }
    >
      <Champ label="Pourquoi ?" aide="Pour comprendre plus tard ce qui bloque. Facultatif.">
        <input value={motif} maxLength={300} autoFocus onChange={(e) => setMotif(e.target.value)} />
      </Champ>
      <div className={styles.puces}>
        {MOTIFS_PERTE.map((m) => (
          <button key={m} type="button" className={`puce${motif === m ? " actif" : ""}`} onClick={() => setMotif(m)}>
            {m}
          </button>
        ))}
      </div>
    </Modale>
  );
}
