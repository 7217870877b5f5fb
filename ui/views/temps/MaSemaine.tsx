// The member's current week: each day's plan or leave, the clocked time, and the week's extra hours.
import { Carte, midiDuJour } from "../../kit";
import { prevuMinutes } from "./etat";
import { decalerJour, estFerie, lundiDe } from "./regles/calendrier";
import { contratDe, nomAbsence } from "./regles/contrat";
import { heuresSemaine, joursCpDeLaSemaine } from "./regles/semaines";
import { texteMinutes } from "./regles/textes";
import type { DonneesTemps } from "./useTemps";
import styles from "./temps.module.css";

const JOUR = new Intl.DateTimeFormat("fr-FR", { weekday: "long", day: "numeric" });

export function MaSemaine({ d }: { d: DonneesTemps }) {
  const lundi = lundiDe(d.aujourdhui);
  const jours = Array.from({ length: 7 }, (_, i) => decalerJour(lundi, i));
  const contrat = contratDe(d.contrats, d.moi);
  const acceptees = d.absences.filter((a) => a.user_id === d.moi && a.statut === "acceptee");
  const joursCp = joursCpDeLaSemaine(d.absences, d.moi, lundi);
  const minutes = (j: string) => d.journee(d.moi, j)?.minutes ?? 0;
  const semaine = heuresSemaine(lundi, minutes, joursCp, contrat);
  const prevu = jours.reduce((t, j) => t + prevuMinutes(d.creneauxDu(d.moi, j)), 0) || contrat.heures_semaine * 60;
  const extra = semaine.hs25 + semaine.hs50;
  return (
    <Carte titre="Ma semaine" actions={<span className="doux">{`${texteMinutes(semaine.travail)} sur ${texteMinutes(prevu)}`}</span>}>
      <dl className={styles.details}>
        {jours.flatMap((j) => {
          const absence = acceptees.find((a) => a.debut <= j && a.fin >= j);
          const plan = prevuMinutes(d.creneauxDu(d.moi, j));
          const etat = absence ? nomAbsence(absence.type) : plan ? `Prévu ${texteMinutes(plan)}` : estFerie(j) ? "Férié" : "Repos";
          return [
            <dt key={`${j}-t`}>
              {JOUR.format(midiDuJour(j))} · {etat}
            </dt>,
            <dd key={`${j}-d`}>{minutes(j) ? texteMinutes(minutes(j)) : "—"}</dd>,
          ];
        })}
      </dl>
      {extra > 0 && (
        <p>
          {semaine.partiel ? "Heures complémentaires" : "Heures supplémentaires"} : <strong>{texteMinutes(extra)}</strong>
        </p>
      )}
    </Carte>
  );
}
