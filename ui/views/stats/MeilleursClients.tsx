// "Meilleurs clients": who bought the most over the period, the new ones marked.
import { Avatar, Badge, Bouton, Carte, formaterEuros, lireNombre, texteCompte, useContexte } from "../../kit";
import { lireJour } from "../graphique/jours";
import type { ClientBoutique } from "./lecturesBoutique";
import styles from "./stats.module.css";

const MOIS_ANNEE = new Intl.DateTimeFormat("fr-FR", { month: "long", year: "numeric" });

export function MeilleursClients({ clients }: { clients: ClientBoutique[] }) {
  const { aller } = useContexte();
  return (
    <Carte
      titre="Meilleurs clients"
      actions={
        <Bouton taille="petit" onClick={() => aller("contacts")}>
          Tous les clients
        </Bouton>
      }
    >
      {clients.length === 0 ? (
        <p className="doux">Pas de client identifié sur la période.</p>
      ) : (
        clients.map((c) => (
          <div key={c.client_id} className={styles.client}>
            <Avatar nom={c.nom || "Client"} />
            <span className="cellule-textes">
              <strong>
                {c.nom || "Client"}
                {c.nouveau && (
                  <>
                    {" "}
                    <Badge ton="vert">Nouveau</Badge>
                  </>
                )}
              </strong>
              <span className="doux">
                {`${texteCompte(c.commandes, "commande")} · ` + `client depuis ${MOIS_ANNEE.format(lireJour(c.premier_achat))}`}
              </span>
            </span>
            <strong>{formaterEuros(lireNombre(c.ca))}</strong>
          </div>
        ))
      )}
    </Carte>
  );
}
