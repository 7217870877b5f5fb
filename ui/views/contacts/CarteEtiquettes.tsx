// The sheet's tags: each removable, a field that adds one, and the most used tags the contact lacks.
import { useId, useState } from "react";
import { agirAvecToast, Badge, Bouton, Carte } from "../../kit";
import { etiquettesDe } from "./modele";
import { ecrireEtiquettes } from "./ecritures";
import type { Contact } from "../../donnees/lignes";
import styles from "./contacts.module.css";

const SUGGESTIONS_MAX = 6;

export function CarteEtiquettes({ contact, connues }: { contact: Contact; connues: string[] }) {
  const [texte, setTexte] = useState("");
  const liste = useId();
  const tags = etiquettesDe(contact);
  const manquantes = connues.filter((t) => !tags.includes(t));

  const ecrire = (nouvelles: string[]) => agirAvecToast(() => ecrireEtiquettes(contact.id, nouvelles));

  return (
    <Carte titre="Étiquettes">
      <div className={styles.etiquettesFiche}>
        {tags.length === 0 ? (
          <span className="doux">Aucune étiquette</span>
        ) : (
          tags.map((t) => (
            <Badge key={t}>
              {t}
              <button
                type="button"
                className={styles.retirerEtiquette}
                aria-label={`Retirer ${t}`}
                title={`Retirer ${t}`}
                onClick={() => void ecrire(tags.filter((x) => x !== t))}
              >
                ×
              </button>
            </Badge>
          ))
        )}
      </div>
      <form
        onSubmit={(e) => {
          e.preventDefault();
          if (texte.trim() === "") return;
          void ecrire([...tags, texte]).then((ok) => ok && setTexte(""));
        }}
      >
        <input list={liste} placeholder="Ajouter une étiquette (ex. VIP)" value={texte} onChange={(e) => setTexte(e.target.value)} />
        <datalist id={liste}>
          {manquantes.map((t) => (
            <option key={t} value={t} />
          ))}
        </datalist>
      </form>
      {manquantes.length > 0 && (
        <div className={styles.pucesEtiquettes}>
          {manquantes.slice(0, SUGGESTIONS_MAX).map((t) => (
            <Bouton key={t} variante="discret" taille="petit" onClick={() => void ecrire([...tags, t])}>
              {`+ ${t}`}
            </Bouton>
          ))}
        </div>
      )}
    </Carte>
  );
}
