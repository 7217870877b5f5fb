// One person's day: planned and clocked time, and every entry of the day with its history.
import { Bouton, Tiroir, dateCourte, dateLongue, heureCourte } from "../../kit";
import type { ModeCorrection } from "./CorrectionPointage";
import { plageCreneaux, prevuMinutes } from "./etat";
import { libellePointage } from "./libelles";
import { jourDeLInstant } from "./regles/calendrier";
import type { Pointage } from "./regles/pointages";
import { texteMinutes } from "./regles/textes";
import type { DonneesTemps } from "./useTemps";
import styles from "./temps.module.css";

function origine(p: Pointage, nom: (u: string | null | undefined) => string): string {
  if (p.annule) return `Corrigé par ${nom(p.corrige_par)} le ${dateCourte(p.corrige_le)} : ${p.motif ?? ""}`;
  if (p.source === "correction") return `Ajouté par ${nom(p.corrige_par)} : ${p.motif ?? ""}`;
  return p.source === "mobile" ? "Pointé sur le téléphone" : "Pointé sur l'ordinateur";
}

export function DetailJournee({
  d,
  user,
  jour,
  onCorriger,
  onFermer,
}: {
  d: DonneesTemps;
  user: string;
  jour: string;
  onCorriger: (c: ModeCorrection) => void;
  onFermer: () => void;
}) {
  const journee = d.journee(user, jour);
  const creneaux = d.creneauxDu(user, jour);
  const prevu = prevuMinutes(creneaux);
  const entrees = d.pointages
    .filter((p) => p.user_id === user && jourDeLInstant(p.quand) === jour)
    .sort((a, b) => new Date(a.quand).getTime() - new Date(b.quand).getTime());
  const passe = jour < d.aujourdhui;
  return (
    <Tiroir
      titre={`${d.nom(user)} · ${dateLongue(jour)}`}
      onFermer={onFermer}
      actions={
        d.admin ? (
          <Bouton icone="plus" onClick={() => onCorriger({ mode: "ajout", user, jour })}>
            Ajouter
          </Bouton>
        ) : undefined
      }
    >
      <dl className={styles.details}>
        <dt>Prévu</dt>
        <dd>{creneaux.length ? `${plageCreneaux(creneaux)} · ${texteMinutes(prevu)}` : "Rien de prévu"}</dd>
        <dt>Pointé</dt>
        <dd>{texteMinutes(journee?.minutes ?? 0)}</dd>
        <dt>Pauses</dt>
        <dd>{texteMinutes(journee?.pauseMin ?? 0)}</dd>
        {passe && prevu > 0 && (
          <>
            <dt>Écart</dt>
            <dd>{texteMinutes((journee?.minutes ?? 0) - prevu, true)}</dd>
          </>
        )}
      </dl>
      {journee?.incomplet && (
        <p className={styles.alerte}>
          Le départ n'a pas été pointé : {d.admin ? "ajoute-le pour que la journée compte." : "demande à ton responsable de le corriger."}
        </p>
      )}
      <h3>Pointages</h3>
      {entrees.length === 0 ? (
        <p className="doux">Aucun pointage ce jour-là.</p>
      ) : (
        <ul className={styles.historique}>
          {entrees.map((p) => (
            <li key={p.id}>
              <span className={`${styles.ligneEntree} ${p.annule ? styles.barre : ""}`}>
                <strong>{heureCourte(p.quand)}</strong> {libellePointage(p.type)}
              </span>
              <span className="doux">{origine(p, d.nom)}</span>
              {d.admin && !p.annule && (
                <span className={styles.ligneEntree}>
                  <Bouton taille="petit" variante="discret" onClick={() => onCorriger({ mode: "correction", pointage: p })}>
                    Corriger l'heure
                  </Bouton>
                  <Bouton taille="petit" variante="discret" onClick={() => onCorriger({ mode: "retrait", pointage: p })}>
                    Retirer
                  </Bouton>
                </span>
              )}
            </li>
          ))}
        </ul>
      )}
      {!d.admin && <p className="doux">Une erreur ? Seul un admin peut corriger, la correction reste visible ici.</p>}
    </Tiroir>
  );
}
