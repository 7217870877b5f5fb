// The dialog of a mail kind: its connected mailboxes, and the way to add one on the Mails page.
import { Badge, Bouton, Modale, useContexte } from "../../kit";
import type { CompteBranche } from "../../donnees/typesNatifs";
import type { ServiceConnexion } from "./catalogue";
import { EnteteService } from "./EnteteService";
import styles from "./connexions.module.css";

export function FicheBoites({ service, boites, onFermer }: { service: ServiceConnexion; boites: CompteBranche[]; onFermer: () => void }) {
  const { aller, creer } = useContexte();
  const pied = (
    <>
      {boites.length > 0 && (
        <Bouton
          onClick={() => {
            onFermer();
            aller("mails");
          }}
        >
          Voir les mails
        </Bouton>
      )}
      <Bouton onClick={onFermer}>Fermer</Bouton>
      <Bouton
        variante="principal"
        onClick={() => {
          onFermer();
          creer("ajouter-boite", { type: service.id.replace(/^mail_/, "") });
        }}
      >
        Ajouter cette boîte
      </Bouton>
    </>
  );
  return (
    <Modale titre={service.nom} onFermer={onFermer} pied={pied}>
      <EnteteService service={service} etat={boites.length ? <Badge ton="vert">Branché</Badge> : <Badge>Pas branché</Badge>} />
      {boites.length > 0 && (
        <ul className={styles.boites}>
          {boites.map((b) => (
            <li key={b.cle}>
              <span className={styles.boiteTextes}>
                <strong>{b.compte.email}</strong>
                {b.compte.nom && <span className="doux">{b.compte.nom}</span>}
              </span>
              <Badge ton="vert">Branché</Badge>
            </li>
          ))}
        </ul>
      )}
    </Modale>
  );
}
