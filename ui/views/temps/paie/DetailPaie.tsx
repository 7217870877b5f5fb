// One person's month: hours week by week, the month's absences and bonuses (added by admins).
import { useState } from "react";
import { Bouton, Champ, Tiroir, formaterEuros, toast, useContexte, midiDuJour } from "../../../kit";
import { messageEchec } from "../../partages/temps/libelles";
import { libelleMoisPaie } from "../../partages/temps/textes";
import { nomAbsence } from "../regles/contrat";
import type { LignePaie } from "../regles/paie";
import { texteJours, texteMinutes } from "../regles/textes";
import type { DonneesTemps } from "../useTemps";
import { ajouterPrime, montantPrime, retirerPrime } from "./envoi";
import styles from "../temps.module.css";

const JOUR_MOIS = new Intl.DateTimeFormat("fr-FR", { day: "numeric", month: "long" });
const jourMois = (jour: string) => JOUR_MOIS.format(midiDuJour(jour));

export function DetailPaie({ d, mois, ligne, onFermer }: { d: DonneesTemps; mois: string; ligne: LignePaie; onFermer: () => void }) {
  const { entreprise } = useContexte();
  const [libelle, setLibelle] = useState("");
  const [montant, setMontant] = useState("");
  const valeur = montantPrime(montant);
  const partiel = ligne.contrat.heures_semaine < 35;
  const ajouter = async () => {
    if (!entreprise || valeur === null || !libelle.trim()) return;
    try {
      await ajouterPrime(entreprise.id, ligne.id, mois, libelle, valeur);
      setLibelle("");
      setMontant("");
    } catch (e) {
      toast(messageEchec(e));
    }
  };
  return (
    <Tiroir titre={`${ligne.nom} · ${libelleMoisPaie(mois)}`} onFermer={onFermer}>
      <div className={styles.pile}>
        <h3>Semaine par semaine</h3>
        <table className={styles.semaines}>
          <thead>
            <tr>
              <th>Semaine</th>
              <th>Travaillé</th>
              <th>Normales</th>
              <th>{partiel ? "+10 %" : "+25 %"}</th>
              <th>{partiel ? "+25 %" : "+50 %"}</th>
            </tr>
          </thead>
          <tbody>
            {ligne.semaines.map((s) => (
              <tr key={s.lundi}>
                <td>
                  {`${jourMois(s.lundi)} → ${jourMois(s.dimanche)}`}
                  {s.cpMin ? ` · CP ${texteMinutes(s.cpMin)}` : ""}
                </td>
                <td>{texteMinutes(s.travail)}</td>
                <td>{texteMinutes(s.normales)}</td>
                <td>{texteMinutes(s.hs25)}</td>
                <td>{texteMinutes(s.hs50)}</td>
              </tr>
            ))}
          </tbody>
        </table>
        <h3>Absences du mois</h3>
        {ligne.absences.length ? (
          <dl className={styles.details}>
            {ligne.absences.flatMap((a) => [
              <dt key={`${a.type}-t`}>{`${nomAbsence(a.type)} · ${a.detail}`}</dt>,
              <dd key={`${a.type}-d`}>{texteJours(a.jours)}</dd>,
            ])}
          </dl>
        ) : (
          <p className="doux">Aucune absence validée.</p>
        )}
        <h3>Primes</h3>
        {ligne.primes.length ? (
          <dl className={styles.details}>
            {ligne.primes.flatMap((p) => [
              <dt key={`${p.id}-t`}>{p.libelle}</dt>,
              <dd key={`${p.id}-d`}>
                {formaterEuros(Number(p.montant))}
                {d.admin && p.id && (
                  <>
                    {" "}
                    <Bouton
                      taille="petit"
                      variante="discret"
                      onClick={() => void retirerPrime(p.id as string).catch((e) => toast(messageEchec(e)))}
                    >
                      Retirer
                    </Bouton>
                  </>
                )}
              </dd>,
            ])}
          </dl>
        ) : (
          <p className="doux">Aucune prime ce mois-ci.</p>
        )}
        {d.admin && (
          <div className={styles.duo}>
            <Champ label="Prime">
              <input value={libelle} maxLength={120} onChange={(e) => setLibelle(e.target.value)} />
            </Champ>
            <Champ label="Montant (€)">
              <input value={montant} inputMode="decimal" onChange={(e) => setMontant(e.target.value)} />
            </Champ>
            <Bouton disabled={valeur === null || !libelle.trim()} onClick={() => void ajouter()}>
              Ajouter la prime
            </Bouton>
          </div>
        )}
        <p className="doux">Montants bruts tels que saisis : Vestrio ne calcule ni cotisations ni net à payer.</p>
      </div>
    </Tiroir>
  );
}
