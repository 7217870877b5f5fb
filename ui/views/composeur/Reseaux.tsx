// The choice of a post's networks: one chip per network, in their fixed order.
import { IconeReseau } from "../../posts/apercus";
import { RESEAUX_POST } from "../../posts/demandes";
import styles from "./composeur.module.css";

/** The networks with `id` added (in their fixed order) or, when it was there, removed. */
export function basculerReseau(reseaux: readonly string[], id: string): string[] {
  if (reseaux.includes(id)) return reseaux.filter((r) => r !== id);
  return RESEAUX_POST.map((r) => r.id).filter((r) => r === id || reseaux.includes(r));
}

export function Reseaux({ valeur, onChange }: { valeur: readonly string[]; onChange: (reseaux: string[]) => void }) {
  return (
    <div className={styles.puces} role="group" aria-label="Réseaux">
      {RESEAUX_POST.map((r) => (
        <button
          key={r.id}
          type="button"
          className={styles.puce}
          aria-pressed={valeur.includes(r.id)}
          onClick={() => onChange(basculerReseau(valeur, r.id))}
        >
          <span aria-hidden="true">
            <IconeReseau id={r.id} taille={14} />
          </span>
          {r.nom}
        </button>
      ))}
    </div>
  );
}
