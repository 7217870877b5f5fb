// One join request of the user, with the one action its status allows.
import { Badge, Bouton } from "../kit";
import { nomDemande, type Demande } from "./demandes";
import styles from "./ChoixEntreprise.module.css";

const dateCourte = new Intl.DateTimeFormat("fr-FR", { day: "numeric", month: "long" });

export function CarteDemande({
  d,
  onAnnuler,
  onEntrer,
  onOublier,
}: {
  d: Demande;
  onAnnuler?: () => void;
  onEntrer?: () => void;
  onOublier?: () => void;
}) {
  const ligne =
    d.statut === "acceptee"
      ? "L'admin a accepté ta demande"
      : d.statut === "refusee"
        ? "L'admin n'a pas accepté ta demande"
        : `Envoyée le ${dateCourte.format(new Date(d.created_at))} · l'admin doit l'accepter`;
  return (
    <div className={styles.carteDemande} data-statut={d.statut}>
      <div className={styles.carteDemandeTextes}>
        <strong>{nomDemande(d)}</strong>
        <span className="doux">{ligne}</span>
      </div>
      {d.statut === "en_attente" ? (
        <Badge ton="orange">En attente</Badge>
      ) : d.statut === "acceptee" ? (
        <Badge ton="vert">Acceptée</Badge>
      ) : (
        <Badge ton="rouge">Refusée</Badge>
      )}
      {d.statut === "en_attente" && onAnnuler && (
        <Bouton taille="petit" onClick={onAnnuler}>
          Annuler la demande
        </Bouton>
      )}
      {d.statut === "acceptee" && onEntrer && (
        <Bouton taille="petit" variante="principal" onClick={onEntrer}>
          Entrer
        </Bouton>
      )}
      {d.statut === "refusee" && onOublier && (
        <Bouton taille="petit" onClick={onOublier}>
          OK
        </Bouton>
      )}
    </div>
  );
}
