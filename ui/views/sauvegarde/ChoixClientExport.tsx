// The customer chooser of the backup page: a search over name, company, e-mail and phone, and the
// export button of each match.
import { useState } from "react";
import { Modale, sansAccents } from "../../kit";
import type { Contact } from "../../donnees/lignes";
import { ExporterClient } from "./ExporterClient";
import styles from "./sauvegarde.module.css";

const MAXIMUM = 60;

export function clientsTrouves(contacts: Contact[], recherche: string): Contact[] {
  const q = sansAccents(recherche.trim()).toLowerCase();
  return contacts
    .filter(
      (c) =>
        !q ||
        sansAccents(`${c.nom} ${c.societe ?? ""} ${c.email ?? ""} ${c.telephone ?? ""}`)
          .toLowerCase()
          .includes(q),
    )
    .slice(0, MAXIMUM);
}

export function ChoixClientExport({ contacts, onFermer }: { contacts: Contact[]; onFermer: () => void }) {
  const [recherche, setRecherche] = useState("");
  const trouves = clientsTrouves(contacts, recherche);
  return (
    <Modale titre="Exporter les données d'un client" onFermer={onFermer}>
      <input
        className={styles.rechercheClient}
        autoFocus
        placeholder="Nom, e-mail ou téléphone"
        value={recherche}
        onChange={(e) => setRecherche(e.target.value)}
      />
      {trouves.length === 0 ? (
        <p className="doux">Aucun client trouvé.</p>
      ) : (
        <ul className={styles.locales}>
          {trouves.map((c) => (
            <li key={c.id} className={styles.client}>
              <span className={styles.localeNom}>
                <strong>{c.nom || c.societe || c.email || "Sans nom"}</strong>
                <br />
                <span className="doux">{[c.email, c.telephone].filter(Boolean).join(" · ")}</span>
              </span>
              <ExporterClient contact={c} taille="petit" />
            </li>
          ))}
        </ul>
      )}
    </Modale>
  );
}
