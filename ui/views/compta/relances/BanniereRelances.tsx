// The banner of the finance page when reminders wait to be sent.
import { Bouton } from "../../../kit/Bouton";
import { texteCompte } from "../../../kit/format";
import styles from "./relances.module.css";

export function BanniereRelances({
  n,
  boite,
  envoi,
  onEnvoyer,
  onBrancher,
}: {
  n: number;
  boite: string | null;
  envoi: boolean;
  onEnvoyer: () => void;
  onBrancher: () => void;
}) {
  return (
    <div className={styles.banniere} role="status">
      <div>
        <strong>{texteCompte(n, "relance")} à envoyer</strong>
        <span className="doux">
          {boite
            ? `Elles partent de ${boite}, avec la facture en PDF.`
            : "Branche ta boîte dans Mails pour qu'elles partent toutes seules."}
        </span>
      </div>
      {boite ? (
        <Bouton variante="principal" disabled={envoi} onClick={onEnvoyer}>
          {envoi ? "Envoi…" : "Envoyer maintenant"}
        </Bouton>
      ) : (
        <Bouton onClick={onBrancher}>Brancher ma boîte</Bouton>
      )}
    </div>
  );
}
