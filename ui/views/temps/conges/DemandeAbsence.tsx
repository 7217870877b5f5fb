// A leave request (member) or a posted absence (admin), with the days it counts and the balance after.
import { useState } from "react";
import { Bouton, Champ, Modale, useAction, useContexte } from "../../../kit";
import { messageEchec } from "../../partages/temps/libelles";
import { joursAbsence } from "../regles/absences";
import { jourDeSemaine } from "../regles/calendrier";
import { contratDe, TYPES_ABSENCE } from "../regles/contrat";
import { soldeConges } from "../regles/conges";
import { texteJours } from "../regles/textes";
import type { DonneesTemps } from "../useTemps";
import { poserAbsence } from "./ecritures";
import styles from "../temps.module.css";

export function DemandeAbsence({ d, onFermer }: { d: DonneesTemps; onFermer: () => void }) {
  const { entreprise } = useContexte();
  const [pour, setPour] = useState(d.moi);
  const [type, setType] = useState("cp");
  const [debut, setDebut] = useState(d.aujourdhui);
  const [fin, setFin] = useState(d.aujourdhui);
  const [demiDebut, setDemiDebut] = useState(false);
  const [demiFin, setDemiFin] = useState(false);
  const [motif, setMotif] = useState("");
  const { enCours, agir } = useAction(messageEchec);
  const jours = joursAbsence(debut, fin, type, demiDebut, demiFin);
  const valide = !!debut && !!fin && fin >= debut;
  const samedi = type === "cp" && !!fin && jourDeSemaine(fin) === 5 && !demiFin;
  const solde = soldeConges(pour, d.absences, contratDe(d.contrats, pour), d.reglages?.debut_periode_cp, d.aujourdhui);
  const apres = Math.round((solde.solde - solde.enAttente - jours) * 10) / 10;
  const chevauche = d.absences.some(
    (a) => a.user_id === pour && (a.statut === "acceptee" || a.statut === "en_attente") && a.debut <= fin && a.fin >= debut,
  );

  const enregistrer = async () => {
    if (!entreprise || !valide) return;
    const pose = await agir(
      () =>
        poserAbsence(entreprise.id, d.admin, { user_id: pour, type, debut, fin, demi_debut: demiDebut, demi_fin: demiFin, jours, motif }),
      d.admin ? "Absence posée" : "Demande envoyée à ton responsable",
    );
    if (pose) onFermer();
  };

  return (
    <Modale
      titre={d.admin ? "Poser une absence" : "Demander un congé ou une absence"}
      onFermer={onFermer}
      pied={
        <Bouton variante="principal" disabled={!valide || enCours} onClick={() => void enregistrer()}>
          {d.admin ? "Poser l'absence" : "Envoyer la demande"}
        </Bouton>
      }
    >
      <div className={styles.formulaire}>
        {d.admin && (
          <Champ label="Pour">
            <select value={pour} onChange={(e) => setPour(e.target.value)}>
              {d.personnes.map((p) => (
                <option key={p.id} value={p.id}>
                  {p.nom}
                </option>
              ))}
            </select>
          </Champ>
        )}
        <Champ label="Type">
          <select value={type} onChange={(e) => setType(e.target.value)}>
            {TYPES_ABSENCE.map((t) => (
              <option key={t.id} value={t.id}>
                {t.nom}
              </option>
            ))}
          </select>
        </Champ>
        <div className={styles.duo}>
          <Champ label="Du">
            <input
              type="date"
              value={debut}
              onChange={(e) => {
                setDebut(e.target.value);
                if (e.target.value > fin) setFin(e.target.value);
              }}
            />
          </Champ>
          <Champ label="Au (inclus)">
            <input type="date" value={fin} min={debut} onChange={(e) => setFin(e.target.value)} />
          </Champ>
        </div>
        <label>
          <input type="checkbox" checked={demiDebut} onChange={(e) => setDemiDebut(e.target.checked)} /> Commence l'après-midi
        </label>
        <label>
          <input type="checkbox" checked={demiFin} onChange={(e) => setDemiFin(e.target.checked)} /> Finit à midi
        </label>
        <Champ
          label="Message"
          aide={
            type === "maladie" || type === "at_mp"
              ? "Pas de détail médical : l'arrêt de travail se donne à part, comme d'habitude."
              : "Facultatif."
          }
        >
          <textarea rows={2} value={motif} maxLength={300} onChange={(e) => setMotif(e.target.value)} />
        </Champ>
        <dl className={styles.details}>
          <dt>Décompté</dt>
          <dd>
            {`${texteJours(jours)} ouvrables`}
            {samedi ? " (le samedi compte)" : ""}
          </dd>
          {type === "cp" && (
            <>
              <dt>Solde de congés après</dt>
              <dd className={apres < 0 ? "ton-rouge" : undefined}>{`${texteJours(apres)} (estimation)`}</dd>
            </>
          )}
        </dl>
        {chevauche && <p className={styles.alerte}>Il y a déjà une absence sur ces dates.</p>}
      </div>
    </Modale>
  );
}
