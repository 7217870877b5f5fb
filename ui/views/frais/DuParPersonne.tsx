// The validators' card of what is owed to each member, with the action that records it reimbursed.
import { Bouton, Carte, dateCourte, formaterEuros, texteCompte } from "../../kit";
import { aRembourserParPersonne } from "./remboursements";
import type { DonneesFrais } from "./useFrais";
import styles from "./frais.module.css";
import type { NoteFrais } from "../../donnees/lignes";

export function DuParPersonne({ f, onRembourser }: { f: DonneesFrais; onRembourser: (notes: NoteFrais[]) => void }) {
  const lignes = aRembourserParPersonne(f.notes);
  if (!lignes.length) return null;
  return (
    <Carte titre="À rembourser par personne">
      <ul className={styles.personnes}>
        {lignes.map((l) => (
          <li key={l.user_id}>
            <div className={styles.qui}>
              <strong>{f.nomPersonne(l.user_id)}</strong>
              <span className="doux">
                {texteCompte(l.notes.length, "note")} validée{l.notes.length > 1 ? "s" : ""} · depuis le {dateCourte(l.depuis)}
              </span>
            </div>
            <strong className={styles.du}>{formaterEuros(l.total)}</strong>
            <Bouton taille="petit" onClick={() => onRembourser(l.notes)}>
              Rembourser
            </Bouton>
          </li>
        ))}
      </ul>
    </Carte>
  );
}
