// "Calendrier de l'équipe": one month of the team's accepted and pending absences, one row per
// person, weekends, today and public holidays marked; a bar opens the absence.
import type { CSSProperties } from "react";
import { Bouton, Carte, dateCourte } from "../../../kit";
import { bornesMois, estFerie, jourDeSemaine } from "../regles/calendrier";
import { nomAbsence, nomCourtAbsence } from "../regles/contrat";
import { libelleMoisPaie } from "../../partages/temps/textes";
import type { DonneesTemps } from "../useTemps";
import { barresDuMois } from "./barres";
import styles from "./calendrier.module.css";

const LETTRES = "DLMMJVS";

/** The month "YYYY-MM" shifted by n months. */
export function decalerMois(mois: string, n: number): string {
  const [a, m] = mois.split("-").map(Number);
  const total = a * 12 + (m - 1) + n;
  return `${Math.floor(total / 12)}-${String((total % 12) + 1).padStart(2, "0")}`;
}

export function CalendrierConges({
  d,
  mois,
  onMois,
  onOuvrir,
}: {
  d: DonneesTemps;
  mois: string;
  onMois: (mois: string) => void;
  onOuvrir: (id: string) => void;
}) {
  const { dernier } = bornesMois(mois);
  const jours = Array.from({ length: Number(dernier.slice(8, 10)) }, (_, i) => `${mois}-${String(i + 1).padStart(2, "0")}`);
  const colonnes = { "--jours": jours.length } as CSSProperties;
  const classeJour = (j: string) =>
    [
      (jourDeSemaine(j) === 0 || jourDeSemaine(j) === 6) && styles.weekend,
      estFerie(j) && styles.ferie,
      j === d.aujourdhui && styles.aujourdhui,
    ]
      .filter(Boolean)
      .join(" ");

  return (
    <Carte
      titre="Calendrier de l'équipe"
      actions={
        <div className={styles.mois}>
          <Bouton variante="discret" aria-label="Mois précédent" onClick={() => onMois(decalerMois(mois, -1))}>
            ‹
          </Bouton>
          <strong>{libelleMoisPaie(mois)}</strong>
          <Bouton variante="discret" aria-label="Mois suivant" onClick={() => onMois(decalerMois(mois, 1))}>
            ›
          </Bouton>
        </div>
      }
    >
      <div className={styles.calendrier} style={colonnes}>
        <div className={styles.entete}>
          <span />
          {jours.map((j) => (
            <span key={j} className={classeJour(j)} title={estFerie(j) ? "Jour férié" : undefined}>
              <small>{LETTRES[jourDeSemaine(j)]}</small>
              {Number(j.slice(8, 10))}
            </span>
          ))}
        </div>
        {d.personnes.map((p) => {
          const barres = barresDuMois(d.absences, p.id, mois);
          const lignes = Math.max(1, ...barres.map((b) => b.ligne + 1));
          return (
            <div key={p.id} className={styles.rangee} style={{ gridTemplateRows: `repeat(${lignes}, 24px)` }}>
              <span className={styles.nom} style={{ gridRow: `1 / span ${lignes}` }} title={p.nom}>
                {p.nom}
              </span>
              {jours.map((j, i) => (
                <span key={j} className={classeJour(j)} style={{ gridColumn: i + 2, gridRow: `1 / span ${lignes}` }} />
              ))}
              {barres.map(({ absence: a, debut, fin, ligne }) => {
                const attente = a.statut === "en_attente";
                return (
                  <button
                    key={a.id ?? `${a.debut}${a.type}`}
                    type="button"
                    className={attente ? `${styles.barre} ${styles.attente}` : styles.barre}
                    style={{ gridColumn: `${debut + 1} / ${fin + 2}`, gridRow: ligne + 1 }}
                    title={`${nomAbsence(a.type)} · ${dateCourte(a.debut)} → ${dateCourte(a.fin)}${attente ? " · à valider" : ""}`}
                    onClick={() => a.id && onOuvrir(a.id)}
                  >
                    {`${nomCourtAbsence(a.type)}${attente ? " · à valider" : ""}`}
                  </button>
                );
              })}
            </div>
          );
        })}
      </div>
    </Carte>
  );
}
