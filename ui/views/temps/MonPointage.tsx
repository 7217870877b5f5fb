// The member's own clock card: state, today's worked time, the buttons of the state and today's entries.
import { useState } from "react";
import { Badge, Bouton, Carte, dateLongue, heureCourte, toast, useContexte, type Ton } from "../../kit";
import { pointer } from "./ecritures";
import { plageCreneaux, prevuMinutes } from "./etat";
import { libellePointage } from "./libelles";
import { messageEchec } from "../partages/temps/libelles";
import { nomAbsence } from "./regles/contrat";
import type { TypePointage } from "./regles/pointages";
import { texteMinutes } from "./regles/textes";
import type { DonneesTemps } from "./useTemps";
import styles from "./temps.module.css";

const BADGES: Record<string, [string, Ton | undefined]> = {
  travail: ["Au travail", "vert"],
  pause: ["En pause", "orange"],
  parti: ["Journée finie", undefined],
  absent: ["Pas arrivé", undefined],
};

export function MonPointage({ d }: { d: DonneesTemps }) {
  const { entreprise } = useContexte();
  const [enCours, setEnCours] = useState<TypePointage | null>(null);
  const journee = d.journee(d.moi, d.aujourdhui);
  const etat = journee?.etat ?? "absent";
  const creneaux = d.creneauxDu(d.moi, d.aujourdhui);
  const absence = d.absencesDu(d.moi, d.aujourdhui).find((a) => a.statut === "acceptee");
  const prevu = prevuMinutes(creneaux);
  const [badge, ton] = BADGES[etat];

  const appuyer = async (type: TypePointage) => {
    if (!entreprise || enCours) return;
    setEnCours(type);
    try {
      const ligne = await pointer(entreprise.id, type);
      toast(`Pointé : ${libellePointage(type).toLowerCase()} à ${heureCourte(ligne.quand)}`);
    } catch (e) {
      toast(messageEchec(e));
    } finally {
      setEnCours(null);
    }
  };
  const bouton = (type: TypePointage, texte: string, principal = false) => (
    <Bouton
      key={type}
      variante={principal ? "principal" : "normal"}
      taille="grand"
      disabled={enCours !== null}
      onClick={() => void appuyer(type)}
    >
      {enCours === type ? "Un instant…" : texte}
    </Bouton>
  );
  const boutons =
    etat === "travail"
      ? [bouton("depart", "Je pars", true), bouton("pause", "Pause")]
      : etat === "pause"
        ? [bouton("reprise", "Je reprends", true), bouton("depart", "Je pars")]
        : [bouton("arrivee", etat === "parti" ? "Je reviens" : "J'arrive", true)];
  const ligneEtat =
    etat === "travail"
      ? `Au travail depuis ${heureCourte(journee?.depuis ?? "")}`
      : etat === "pause"
        ? `En pause depuis ${heureCourte(journee?.depuis ?? "")}`
        : etat === "parti"
          ? `Parti à ${heureCourte(journee?.depart ?? "")}`
          : absence
            ? `${nomAbsence(absence.type)} aujourd'hui`
            : "Pas encore pointé";

  return (
    <Carte titre="Mon pointage" actions={<Badge ton={ton}>{badge}</Badge>}>
      <div className={styles.pointage}>
        <div className={styles.horloge}>
          <strong className={styles.heure}>{heureCourte(d.maintenant)}</strong>
          <span className="doux">{dateLongue(d.maintenant)}</span>
        </div>
        <div className={styles.travaille}>
          <strong>{texteMinutes(journee?.minutes ?? 0)}</strong>
          <span className="doux">{prevu ? `travaillées · prévu ${texteMinutes(prevu)}` : "travaillées aujourd'hui"}</span>
        </div>
        <p className={styles.etat}>
          {ligneEtat}
          {creneaux.length ? ` · horaires ${plageCreneaux(creneaux)}` : ""}
        </p>
        <div className={styles.boutons}>{boutons}</div>
        {journee && journee.pointages.length > 0 && (
          <ul className={styles.entrees} aria-label="Pointages du jour">
            {journee.pointages.map((p) => (
              <li key={p.id ?? p.quand}>
                <span>{heureCourte(p.quand)}</span> <span>{libellePointage(p.type)}</span>
                {p.source === "correction" && <Badge>corrigé</Badge>}
                {p.source === "mobile" && <Badge>téléphone</Badge>}
              </li>
            ))}
          </ul>
        )}
        <p className={styles.note}>L'heure est celle du serveur. Une erreur ? Un admin peut la corriger, la correction reste tracée.</p>
      </div>
    </Carte>
  );
}
