// One invitation the user received: the firm, the role offered, joining or declining it.
import { Badge, Bouton } from "../kit";
import type { InvitationRecue } from "../donnees";
import styles from "./ChoixEntreprise.module.css";

const dateCourte = new Intl.DateTimeFormat("fr-FR", { day: "numeric", month: "long" });

export function CarteInvitation({
  i,
  occupee,
  onRejoindre,
  onRefuser,
}: {
  i: InvitationRecue;
  occupee: boolean;
  onRejoindre: () => void;
  onRefuser: () => void;
}) {
  return (
    <div className={styles.carteDemande} data-statut="invitation">
      <div className={styles.carteDemandeTextes}>
        <strong>{i.entreprise_nom || "l'entreprise"}</strong>
        <span className="doux">
          {`T'invite comme ${i.role === "admin" ? "admin" : "membre"} · ` + `le ${dateCourte.format(new Date(i.created_at))}`}
        </span>
      </div>
      <Badge ton="accent">Invitation</Badge>
      <Bouton taille="petit" disabled={occupee} onClick={onRefuser}>
        Refuser
      </Bouton>
      <Bouton taille="petit" variante="principal" disabled={occupee} onClick={onRejoindre}>
        Rejoindre
      </Bouton>
    </div>
  );
}
