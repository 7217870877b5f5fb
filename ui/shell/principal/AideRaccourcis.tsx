// The list of keyboard shortcuts, opened with "?".
import { Modale } from "../../kit";
import { RACCOURCIS, touchePrincipale } from "./raccourcis";
import styles from "./principal.module.css";

function Touches({ touches, lien }: { touches: string[]; lien: string }) {
  return (
    <span className={styles.touches}>
      {touches.map((t, i) => (
        <span key={i}>
          {i > 0 && <span className="doux"> {lien} </span>}
          <kbd>{t}</kbd>
        </span>
      ))}
    </span>
  );
}

export function AideRaccourcis({ visible, onFermer }: { visible: (page: string) => boolean; onFermer: () => void }) {
  const mod = touchePrincipale();
  const lignes: [string, string[], string][] = [
    ["Chercher partout", [mod, "K"], "+"],
    ["Créer (facture, tâche, client…)", ["N"], ""],
    ...RACCOURCIS.filter((r) => visible(r.page)).map((r): [string, string[], string] => [
      `Aller à : ${r.nom}`,
      ["G", r.touche.toUpperCase()],
      "puis",
    ]),
    ["Afficher cette liste", ["?"], ""],
    ["Fermer une fenêtre", ["Échap"], ""],
  ];
  return (
    <Modale titre="Raccourcis clavier" onFermer={onFermer}>
      <ul className={styles.aideRaccourcis}>
        {lignes.map(([nom, touches, lien]) => (
          <li key={nom}>
            <span>{nom}</span>
            <Touches touches={touches} lien={lien} />
          </li>
        ))}
      </ul>
    </Modale>
  );
}
