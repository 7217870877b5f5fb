// The reminders of one invoice, as its editor lists them.
import { Bouton } from "../../../kit/Bouton";
import { Icone } from "../../../kit/Icone";
import type { EtapeRelance } from "../../../ventes/relancesDefaut";
import { etatRelance, nomRelance } from "./messages";
import type { Relance } from "../../../donnees";
import styles from "./relances.module.css";

export function JournalRelances({
  relances,
  etapes,
  onEnvoyer,
}: {
  relances: Relance[];
  etapes: EtapeRelance[];
  onEnvoyer: (r: Relance) => void;
}) {
  if (relances.length === 0) return null;
  return (
    <div className={styles.journal}>
      <span className="champ-label">Relances</span>
      <ul>
        {relances.map((r) => (
          <li key={r.id}>
            <Icone nom={r.statut === "envoyee" ? "check" : "horloge"} taille={14} />
            <span>
              {nomRelance(r, etapes)} · {etatRelance(r)}
            </span>
            {r.statut === "a_envoyer" && (
              <Bouton taille="petit" onClick={() => onEnvoyer(r)}>
                Envoyer
              </Bouton>
            )}
          </li>
        ))}
      </ul>
    </div>
  );
}
