// The receipt of an expense: picked on the computer, filed in the firm's storage, shown as a
// thumbnail (or a PDF tile), copied back to disk, replaced or removed from the expense.
import { useUrlSignee } from "../../../donnees";
import { agirAvecToast, Bouton, toast, useAction } from "../../../kit";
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
  const { enCours: envoi, agir } = useAction();
  const lien = useUrlSignee(chemin && !chemin.endsWith(".pdf") ? chemin : null);

  const choisir = () =>
    agir(async () => {
      const nouveau = await deposerJustificatif(entreprise);
      if (nouveau) onChange(nouveau);
    });
  const copier = () =>
    agirAvecToast(async () => {
      if (chemin && (await copierJustificatif(chemin))) toast("Copie enregistrée");
    });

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
