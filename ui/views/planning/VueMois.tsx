// The month view: weeks of the month under the weekday names, each day with the items that fit and a
// "+ n autres" that opens the day.
import { useLayoutEffect, useRef, useState } from "react";
import { classeComposee, decalerJourIso, decalerMoisIso, ecartJoursIso, jourDeSemaineIso, jourParis, texteJourIso } from "../../kit";
import { heureDe, jourDe } from "./periodes";
import type { Occurrence } from "./repetitions";
import styles from "./planning.module.css";

const JOURS = ["Lun.", "Mar.", "Mer.", "Jeu.", "Ven.", "Sam.", "Dim."];

export function VueMois({
  reference,
  occurrences,
  ouvrir,
  nouvel,
  voirJour,
}: {
  reference: string;
  occurrences: Occurrence[];
  ouvrir: (o: Occurrence) => void;
  nouvel: (jour: string) => void;
  voirJour: (jour: string) => void;
}) {
  const premier = `${reference.slice(0, 7)}-01`;
  const avant = (jourDeSemaineIso(premier) + 6) % 7;
  const semaines = Math.ceil((avant + ecartJoursIso(premier, decalerMoisIso(premier, 1))) / 7);
  const debut = decalerJourIso(premier, -avant);
  const aujourdhui = jourParis();
  const grille = useRef<HTMLDivElement>(null);
  const [lignes, setLignes] = useState(3);
  useLayoutEffect(() => {
    const mesurer = () => {
      const rang = grille.current?.querySelector<HTMLElement>("[data-semaine]");
      if (rang) setLignes(Math.max(1, Math.floor((rang.getBoundingClientRect().height - 36) / 22)));
    };
    mesurer();
    window.addEventListener("resize", mesurer);
    return () => window.removeEventListener("resize", mesurer);
  }, [semaines]);
  return (
    <div ref={grille} className={styles.mois} style={{ gridTemplateRows: `auto repeat(${semaines}, minmax(96px, 1fr))` }}>
      {JOURS.map((j) => (
        <div key={j} className={styles.jourNom}>
          {j}
        </div>
      ))}
      {Array.from({ length: semaines * 7 }, (_, i) => {
        const jour = decalerJourIso(debut, i);
        const items = occurrences
          .filter((o) => jourDe(o) === jour)
          .sort((a, b) => Number(!!b.journee) - Number(!!a.journee) || a.debut.localeCompare(b.debut));
        const tient = Math.min(3, lignes);
        const montres = items.length <= tient ? items : items.slice(0, Math.max(0, Math.min(3, lignes - 1)));
        const reste = items.length - montres.length;
        return (
          <div
            key={i}
            data-semaine={i % 7 === 0 ? i / 7 : undefined}
            className={[
              styles.caseMois,
              jour.slice(0, 7) !== premier.slice(0, 7) && styles.horsMois,
              jour === aujourdhui && styles.aujourdhui,
            ]
              .filter(Boolean)
              .join(" ")}
            onDoubleClick={() => nouvel(jour)}
          >
            <button type="button" className={styles.numero} onClick={() => voirJour(jour)}>
              {Number(jour.slice(8))}
              {jour.endsWith("-01") ? ` ${texteJourIso(jour, { month: "short" })}` : ""}
            </button>
            {montres.map((o) => (
              <button
                key={o.cle}
                type="button"
                className={`${styles.item} ${styles[classeComposee("type", o.couleur ?? o.type)] ?? ""}`}
                onClick={() => ouvrir(o)}
              >
                {!o.journee && <span className="doux">{heureDe(o.debut)} </span>}
                {o.titre}
              </button>
            ))}
            {reste > 0 && (
              <button type="button" className={styles.plus} onClick={() => voirJour(jour)}>
                + {reste} autre{reste > 1 ? "s" : ""}
              </button>
            )}
          </div>
        );
      })}
    </div>
  );
}
