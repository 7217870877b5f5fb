// A member's contract figures, set by an admin: what counts the hours and the leave, nothing more.
import { useState } from "react";
import { Bouton, Champ, Modale, toast, useContexte } from "../../../kit";
import { messageEchec } from "../../partages/temps/libelles";
import { contratDe } from "../regles/contrat";
import type { DonneesTemps } from "../useTemps";
import { enregistrerContrat } from "./ecritures";
import styles from "../temps.module.css";

const nombre = (t: string) => Number(t.replace(/\s/g, "").replace(",", "."));

/** Hours above 0 and at most 48 a week. */
export const heuresValides = (t: string): boolean => t.trim() !== "" && nombre(t) > 0 && nombre(t) <= 48;

export function ContratSalarie({ d, user, onFermer }: { d: DonneesTemps; user: string; onFermer: () => void }) {
  const { entreprise } = useContexte();
  const contrat = contratDe(d.contrats, user);
  const [heures, setHeures] = useState(String(contrat.heures_semaine).replace(".", ","));
  const [jours, setJours] = useState(String(contrat.jours_semaine));
  const [entree, setEntree] = useState(contrat.date_entree ?? "");
  const [report, setReport] = useState(contrat.cp_report ? String(contrat.cp_report).replace(".", ",") : "");
  const enregistrer = async () => {
    if (!entreprise || !heuresValides(heures)) return;
    const champs = {
      heures_semaine: nombre(heures),
      jours_semaine: Math.min(6, Math.max(1, Number(jours) || 5)),
      date_entree: entree || null,
      cp_report: report.trim() ? nombre(report) || 0 : 0,
    };
    try {
      await enregistrerContrat(entreprise.id, user, champs);
      toast("Contrat enregistré");
      onFermer();
    } catch (e) {
      toast(messageEchec(e));
    }
  };
  return (
    <Modale
      titre={`Contrat · ${d.nom(user)}`}
      onFermer={onFermer}
      pied={
        <Bouton variante="principal" disabled={!heuresValides(heures)} onClick={() => void enregistrer()}>
          Enregistrer
        </Bouton>
      }
    >
      <div className={styles.formulaire}>
        <div className={styles.duo}>
          <Champ label="Heures par semaine" aide="Moins de 35 h : temps partiel (heures complémentaires).">
            <input value={heures} inputMode="decimal" onChange={(e) => setHeures(e.target.value)} />
          </Champ>
          <Champ label="Jours travaillés par semaine">
            <select value={jours} onChange={(e) => setJours(e.target.value)}>
              {[1, 2, 3, 4, 5, 6].map((n) => (
                <option key={n} value={n}>
                  {n}
                </option>
              ))}
            </select>
          </Champ>
          <Champ label="Date d'entrée">
            <input type="date" value={entree} onChange={(e) => setEntree(e.target.value)} />
          </Champ>
          <Champ label="Congés reportés (jours)" aide="Le solde au début de la période en cours.">
            <input value={report} inputMode="decimal" onChange={(e) => setReport(e.target.value)} />
          </Champ>
        </div>
        <p className="doux">
          Vestrio ne garde ni salaire, ni adresse, ni numéro de sécurité sociale : seulement ce qui sert à compter les heures et les congés.
        </p>
      </div>
    </Modale>
  );
}
