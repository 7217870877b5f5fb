// The receipt of an expense: picked on the computer, filed in the firm's storage, shown as a
// thumbnail (or a PDF tile), copied back to disk, replaced or removed from the expense.
import { useState } from "react";
import { texteErreur, useUrlSignee } from "../../../donnees";
import { Bouton, toast } from "../../../kit";
import { copierJustificatif, deposerJustificatif } from "./ecritures";
import styles from "./depenses.module.css";

export function Justificatif({
  chemin,
  onChange,
  entreprise,
}: {
  chemin: string | null;
  onChange: (chemin: string | null) => void;
  entreprise: string;
}) {
  const [envoi, setEnvoi] = useState(false);
  const lien = useUrlSignee(chemin && !chemin.endsWith(".pdf") ? chemin : null);

  const choisir = async () => {
    setEnvoi(true);
    try {
      const nouveau = await deposerJustificatif(entreprise);
      if (nouveau) onChange(nouveau);
    } catch (e) {
      toast(texteErreur(e));
    } finally {
      setEnvoi(false);
    }
  };
  const copier = async () => {
    try {
      if (chemin && (await copierJustificatif(chemin))) toast("Copie enregistrée");
    } catch (e) {
      toast(texteErreur(e));
    }
  };

  if (!chemin) {
    return (
      <div className={styles.justificatif}>
        <Bouton icone="plus" onClick={() => void choisir()} disabled={envoi}>
          {envoi ? "Envoi…" : "Ajouter un justificatif"}
        </Bouton>
      </div>
    );
  }
  return (
    <div className={styles.justificatif} data-justificatif={chemin}>
      {chemin.endsWith(".pdf") ? (
        <span className={styles.apercu}>PDF</span>
      ) : lien ? (
        <img className={styles.apercu} src={lien} alt="Justificatif" />
      ) : (
        <span className={styles.apercu} />
      )}
      <div className={styles.boutons}>
        <Bouton icone="telecharger" onClick={() => void copier()}>
          Enregistrer une copie
        </Bouton>
        <Bouton onClick={() => void choisir()} disabled={envoi}>
          {envoi ? "Envoi…" : "Remplacer"}
        </Bouton>
        <Bouton variante="danger" onClick={() => onChange(null)}>
          Retirer
        </Bouton>
      </div>
    </div>
  );
}
