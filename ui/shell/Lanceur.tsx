// The full-width launcher: every app the member sees, grouped, with a search.
import { useState, type KeyboardEvent } from "react";
import { nombreFr } from "../kit";
import { GROUPES_APPLIS, rechercherApplis, type Appli } from "./catalogue";
import { LogoAppli } from "./identite";
import { TuileAppli } from "../kit/TuileAppli";
import styles from "./Lanceur.module.css";

export interface ProprietesLanceur {
  applis: Appli[];
  badges: Record<string, number>;
  actuelle?: string | null;
  admin: boolean;
  onOuvrir: (appli: Appli) => void;
  onFermer: () => void;
  onAjouter: () => void;
}

export function Lanceur({ applis, badges, actuelle, admin, onOuvrir, onFermer, onAjouter }: ProprietesLanceur) {
  const [texte, setTexte] = useState("");
  const trouvees = rechercherApplis(applis, texte);
  const avecAjout = admin && texte === "";

  const touche = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key !== "Enter" || trouvees.length === 0) return;
    e.preventDefault();
    onOuvrir(trouvees[0]);
  };

  const groupes = GROUPES_APPLIS.map((g) => ({
    nom: g.nom,
    applis: g.applis.map((id) => trouvees.find((a) => a.id === id)).filter((a): a is Appli => Boolean(a)),
    ajout: avecAjout && g.nom === "Réglages",
  })).filter((g) => g.applis.length > 0 || g.ajout);

  return (
    <div
      className={styles.lanceur}
      role="dialog"
      aria-label="Toutes les applications"
      onClick={(e) => e.target === e.currentTarget && onFermer()}
    >
      <div className={styles.lanceurContenu}>
        <input
          className={styles.lanceurRecherche}
          autoFocus
          placeholder="Rechercher une application"
          value={texte}
          onChange={(e) => setTexte(e.target.value)}
          onKeyDown={touche}
        />
        {groupes.map((g) => (
          <section key={g.nom} className={styles.lanceurGroupe}>
            <h2>{g.nom}</h2>
            <div className={styles.lanceurTuiles}>
              {g.applis.map((a) => {
                const n = a.badge ? (badges[a.badge] ?? 0) : 0;
                return (
                  <button
                    key={a.id}
                    type="button"
                    className={a.id === actuelle ? `${styles.lanceurAppli} ${styles.actuelle}` : styles.lanceurAppli}
                    onClick={() => onOuvrir(a)}
                  >
                    <TuileAppli appli={a} taille={72} />
                    {n > 0 && <span className={styles.lanceurBadge}>{nombreFr(n)}</span>}
                    <span>{a.nom}</span>
                  </button>
                );
              })}
              {g.ajout && (
                <button type="button" className={styles.lanceurAppli} onClick={onAjouter}>
                  <span className={styles.tuileAjout} style={{ width: 72, height: 72, borderRadius: 17 }} aria-hidden="true">
                    +
                  </span>
                  <span>Ajouter une app</span>
                </button>
              )}
            </div>
          </section>
        ))}
        {groupes.length === 0 && <p className="doux">Aucune application ne s'appelle comme ça.</p>}
        <footer className={styles.lanceurPied}>
          <LogoAppli hauteur={16} by={false} />
        </footer>
      </div>
    </div>
  );
}
