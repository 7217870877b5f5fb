// The online booking requests waiting for an answer.
import { Badge, Bouton, Carte, formaterEuros, ilYa } from "../../kit";
import type { Contact, Produit } from "../../donnees/lignes";
import { dureeRdv, prixRdv, type RendezVous } from "./agenda";
import { dateMail } from "./messages";
import { teintePrestation } from "./prestations";
import styles from "./rdv.module.css";

export function DemandesEnLigne({
  demandes,
  conflits,
  prestations,
  contacts,
  couleur,
  onOuvrir,
  onAccepter,
  onRefuser,
}: {
  demandes: RendezVous[];
  conflits: Set<string>;
  prestations: Produit[];
  contacts: Contact[];
  couleur: string;
  onOuvrir: (r: RendezVous) => void;
  onAccepter: (r: RendezVous) => void;
  onRefuser: (r: RendezVous) => void;
}) {
  if (demandes.length === 0) return null;
  return (
    <Carte
      titre={
        <span className={styles.ligne}>
          Demandes en ligne <Badge ton="violet">{demandes.length}</Badge>
        </span>
      }
    >
      {demandes.map((r) => {
        const p = prestations.find((x) => x.id === r.produit_id);
        const c = contacts.find((x) => x.id === r.contact_id);
        const details = [
          p ? `${p.nom} · ${dureeRdv(r)} min` : `${dureeRdv(r)} min`,
          prixRdv(r, prestations) > 0 && formaterEuros(prixRdv(r, prestations)),
          c?.telephone,
          c?.email,
          r.created_at && `demandé ${ilYa(r.created_at)}`,
        ]
          .filter(Boolean)
          .join(" · ");
        return (
          <div key={r.id} className={styles.demande} data-demande={r.id}>
            <span className={styles.pastille} style={{ background: teintePrestation(p, couleur) }} />
            <div className={`${styles.demandeTexte} ${styles.cliquable}`} onClick={() => onOuvrir(r)}>
              <strong>
                {c?.nom || r.titre} · {dateMail(r.debut)}
              </strong>
              <span className={styles.doux}>
                {details}
                {r.note ? ` · « ${r.note} »` : ""}
              </span>
              {conflits.has(r.id) && <span className={styles.chevauche}>Chevauche</span>}
            </div>
            <Bouton onClick={() => onRefuser(r)}>Refuser</Bouton>
            <Bouton variante="principal" onClick={() => onAccepter(r)}>
              Accepter
            </Bouton>
          </div>
        );
      })}
    </Carte>
  );
}
