// The side bar of apps and the bar of window tabs.
import type { MouseEvent } from "react";
import { Icone } from "../../kit";
import { GROUPES_APPLIS, iconeAppli, type Appli } from "../catalogue";
import { aspectOnglet, type OngletFenetre } from "./navigation";
import styles from "./principal.module.css";

export function BarreApplis({
  applis,
  actuelle,
  badges,
  onOuvrir,
}: {
  applis: Appli[];
  actuelle: string | undefined;
  badges: Record<string, number>;
  onOuvrir: (appli: Appli, nouvelOnglet: boolean) => void;
}) {
  const clic = (e: MouseEvent, a: Appli) => {
    if (e.button === 1 || e.metaKey || e.ctrlKey) {
      e.preventDefault();
      onOuvrir(a, true);
    } else if (e.button === 0) onOuvrir(a, false);
  };
  return (
    <nav className={styles.barreApplis} aria-label="Applications">
      {GROUPES_APPLIS.map((g) => {
        const liste = g.applis.map((id) => applis.find((a) => a.id === id)).filter((a): a is Appli => Boolean(a));
        if (liste.length === 0) return null;
        return (
          <section key={g.nom}>
            {g.nom !== "Au quotidien" && <h2>{g.nom}</h2>}
            {liste.map((a) => {
              const n = a.badge ? (badges[a.badge] ?? 0) : 0;
              return (
                <button
                  key={a.id}
                  type="button"
                  data-appli={a.id}
                  className={a.id === actuelle ? `${styles.barreAppli} ${styles.actuelle}` : styles.barreAppli}
                  aria-current={a.id === actuelle ? "page" : undefined}
                  title="⌘-clic : ouvrir dans un nouvel onglet"
                  onClick={(e) => clic(e, a)}
                  onAuxClick={(e) => e.button === 1 && clic(e, a)}
                >
                  <Icone nom={iconeAppli(a.id)} taille={18} />
                  <span>{a.nom}</span>
                  {n > 0 && <span className={styles.pastille}>{n}</span>}
                </button>
              );
            })}
          </section>
        );
      })}
    </nav>
  );
}

export function BarreOnglets({
  onglets,
  actif,
  onChoisir,
  onFermer,
  onNouveau,
}: {
  onglets: OngletFenetre[];
  actif: number;
  onChoisir: (id: number) => void;
  onFermer: (id: number) => void;
  onNouveau: () => void;
}) {
  return (
    <div className={styles.barreOnglets} role="tablist" aria-label="Onglets ouverts">
      {onglets.map((o) => {
        const { nom, appli } = aspectOnglet(o.page, o.param);
        return (
          <div
            key={o.id}
            role="tab"
            tabIndex={0}
            aria-selected={o.id === actif}
            className={o.id === actif ? `${styles.ongletFenetre} ${styles.actif}` : styles.ongletFenetre}
            onClick={() => onChoisir(o.id)}
            onAuxClick={(e) => e.button === 1 && onFermer(o.id)}
            onKeyDown={(e) => e.key === "Enter" && onChoisir(o.id)}
          >
            <Icone nom={appli ? iconeAppli(appli.id) : "appli"} taille={14} />
            <span>{nom}</span>
            {onglets.length > 1 && (
              <button
                type="button"
                className={styles.ongletFermer}
                aria-label="Fermer l'onglet"
                title="Fermer l'onglet"
                onClick={(e) => {
                  e.stopPropagation();
                  onFermer(o.id);
                }}
              >
                ×
              </button>
            )}
          </div>
        );
      })}
      <button type="button" className={styles.ongletNouveau} aria-label="Nouvel onglet" title="Nouvel onglet (⌘T)" onClick={onNouveau}>
        +
      </button>
    </div>
  );
}
