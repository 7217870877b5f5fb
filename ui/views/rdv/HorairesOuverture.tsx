// The weekly opening hours: each day closed, continuous, or with a midday break.
import { useState } from "react";
import { Bouton, Modale, useAction, useContexte } from "../../kit";
import { enregistrerHoraires } from "./ecritures";
import {
  ajouterPause,
  changerHeure,
  cocherJour,
  estOuvert,
  JOURS_ORDRE,
  JOURS_SEMAINE,
  journeeContinue,
  lireHoraires,
  type CleJour,
} from "./prestations";
import styles from "./rdv.module.css";

export function HorairesOuverture({ onFermer }: { onFermer: () => void }) {
  const { entreprise, rechargerEntreprises } = useContexte();
  const [h, setH] = useState(() => lireHoraires(entreprise?.horaires));
  const { enCours: occupe, agir } = useAction();
  const enregistrer = async () => {
    if (!entreprise) return;
    const enregistre = await agir(async () => {
      await enregistrerHoraires(entreprise.id, h);
      await rechargerEntreprises();
    }, "Horaires enregistrés");
    if (enregistre) onFermer();
  };
  const heure = (cle: CleJour, rang: number) => (
    <input
      type="time"
      aria-label={`${JOURS_SEMAINE[cle]} ${rang % 2 ? "fermeture" : "ouverture"}`}
      value={h[cle]?.[rang] ?? ""}
      onChange={(e) => setH(changerHeure(h, cle, rang, e.target.value))}
    />
  );
  return (
    <Modale
      titre="Horaires d'ouverture"
      onFermer={onFermer}
      pied={
        <div className={styles.pied}>
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" disabled={occupe} onClick={() => void enregistrer()}>
            Enregistrer
          </Bouton>
        </div>
      }
    >
      <p className={styles.doux}>Les créneaux proposés pour les rendez-vous suivent ces horaires (matin et après-midi).</p>
      {JOURS_ORDRE.map((cle) => {
        const ouvert = estOuvert(h, cle);
        const pause = (h[cle]?.length ?? 0) >= 4;
        return (
          <div key={cle} className={styles.jour}>
            <label className={styles.case}>
              <input type="checkbox" checked={ouvert} onChange={(e) => setH(cocherJour(h, cle, e.target.checked))} />
              {JOURS_SEMAINE[cle]}
            </label>
            {!ouvert ? (
              <span className={styles.doux}>Fermé</span>
            ) : (
              <div className={styles.heures}>
                {heure(cle, 0)} → {heure(cle, 1)}
                {pause ? (
                  <>
                    <span className={styles.doux}>puis</span> {heure(cle, 2)} → {heure(cle, 3)}
                    <Bouton variante="discret" taille="petit" onClick={() => setH(journeeContinue(h, cle))}>
                      journée continue
                    </Bouton>
                  </>
                ) : (
                  <Bouton variante="discret" taille="petit" onClick={() => setH(ajouterPause(h, cle))}>
                    + pause midi
                  </Bouton>
                )}
              </div>
            )}
          </div>
        );
      })}
    </Modale>
  );
}
