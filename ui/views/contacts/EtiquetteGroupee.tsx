// One tag added to several chosen contacts at once, contact after contact.
import { useState } from "react";
import { Bouton, Champ, Modale, texteCompte, useAction } from "../../kit";
import type { Contact } from "../../donnees/lignes";
import { ajouterEtiquette } from "./ecritures";
import styles from "./contacts.module.css";

export function EtiquetteGroupee({ contacts, etiquettes, onFermer }: { contacts: Contact[]; etiquettes: string[]; onFermer: () => void }) {
  const [texte, setTexte] = useState("");
  const { enCours, agir } = useAction();

  const appliquer = async (etiquette: string) => {
    const t = etiquette.trim();
    if (t === "") return;
    if (await agir(() => ajouterEtiquette(contacts, t), `« ${t} » ajoutée à ${texteCompte(contacts.length, "contact")}`)) onFermer();
  };

  return (
    <Modale titre={`Étiquette pour ${texteCompte(contacts.length, "contact")}`} onFermer={onFermer}>
      <form
        className={styles.formulaireContact}
        onSubmit={(e) => {
          e.preventDefault();
          void appliquer(texte);
        }}
      >
        <div className={styles.ligneSaisie}>
          <Champ label="Étiquette">
            <input
              autoFocus
              placeholder="Ex. : VIP, Noël 2026…"
              value={texte}
              disabled={enCours}
              onChange={(e) => setTexte(e.target.value)}
            />
          </Champ>
          <Bouton type="submit" variante="principal" disabled={enCours || texte.trim() === ""}>
            Ajouter
          </Bouton>
        </div>
        {etiquettes.length > 0 && (
          <span className={styles.pucesEtiquettes}>
            {etiquettes.map((t) => (
              <button key={t} type="button" className="puce" disabled={enCours} onClick={() => void appliquer(t)}>
                {t}
              </button>
            ))}
          </span>
        )}
      </form>
    </Modale>
  );
}
