// The settings of online booking: open or closed, the link to share, how requests are confirmed,
// the notice and the horizon, the message on top of the page.
import { useState } from "react";
import { Bouton, Champ, Modale, useAction, useContexte } from "../../kit";
import { copierLien } from "./actions";
import { enregistrerReglagesReservation } from "./ecritures";
import {
  DELAIS_RESERVATION,
  HORIZONS_RESERVATION,
  libelleDelai,
  lienReservation,
  lireHoraires,
  MESSAGE_MAX,
  REGLAGES_RESERVATION_DEFAUT,
  resumeOuverture,
} from "./prestations";
import styles from "./rdv.module.css";
import type { ReservationReglages } from "../../donnees/lignes";

export function ReglagesReservation({
  reglages,
  admin,
  prestationsActives,
  onHoraires,
  onPrestations,
  onFermer,
}: {
  reglages: ReservationReglages | null;
  admin: boolean;
  prestationsActives: number;
  onHoraires: () => void;
  onPrestations: () => void;
  onFermer: () => void;
}) {
  const { entreprise } = useContexte();
  const [r, setR] = useState(() => {
    const { actif, confirmation, delai_min_heures, jours_max, message } = { ...REGLAGES_RESERVATION_DEFAUT, ...reglages };
    return { actif, confirmation, delai_min_heures, jours_max, message };
  });
  const { enCours: occupe, agir } = useAction();
  const changer = (patch: Partial<typeof r>) => setR((x) => ({ ...x, ...patch }));
  const lien = lienReservation(entreprise?.slug ?? "");
  const enregistrer = async () => {
    if (!entreprise) return;
    const enregistre = await agir(
      () => enregistrerReglagesReservation(entreprise.id, reglages, r),
      r.actif ? "Réservation en ligne ouverte" : "Réglages enregistrés",
    );
    if (enregistre) onFermer();
  };
  const horaires = resumeOuverture(lireHoraires(entreprise?.horaires));
  return (
    <Modale
      titre="Réservation en ligne"
      onFermer={onFermer}
      pied={
        <div className={styles.pied}>
          <Bouton onClick={onFermer}>{admin ? "Annuler" : "Fermer"}</Bouton>
          {admin && (
            <Bouton variante="principal" disabled={occupe} onClick={() => void enregistrer()}>
              Enregistrer
            </Bouton>
          )}
        </div>
      }
    >
      <fieldset className={`${styles.pile} ${styles.champs}`} disabled={!admin}>
        {!admin && <p className={styles.doux}>Seul un admin de l'équipe peut changer ces réglages.</p>}
        <label className={styles.case}>
          <input type="checkbox" role="switch" checked={r.actif} onChange={(e) => changer({ actif: e.target.checked })} />
          <span>
            <strong>Mes clients réservent en ligne</strong>
            <br />
            <span className={styles.doux}>Ils choisissent une prestation et un créneau libre, sans compte.</span>
          </span>
        </label>
        <Champ label="Lien à partager (site, Instagram, Google)">
          <div className={styles.lien}>
            <input readOnly value={lien} onFocus={(e) => e.target.select()} />
            <Bouton icone="copier" onClick={() => void copierLien(lien)}>
              Copier
            </Bouton>
          </div>
        </Champ>
        <Champ label="Les demandes">
          <select value={r.confirmation} onChange={(e) => changer({ confirmation: e.target.value as "manuelle" | "auto" })}>
            <option value="manuelle">Je les accepte une par une</option>
            <option value="auto">Confirmées tout de suite</option>
          </select>
        </Champ>
        <div className={styles.grille2}>
          <Champ label="Réserver au plus tard">
            <select value={r.delai_min_heures} onChange={(e) => changer({ delai_min_heures: Number(e.target.value) })}>
              {DELAIS_RESERVATION.map((d) => (
                <option key={d} value={d}>
                  {libelleDelai(d)}
                </option>
              ))}
            </select>
          </Champ>
          <Champ label="Jusqu'à">
            <select value={r.jours_max} onChange={(e) => changer({ jours_max: Number(e.target.value) })}>
              {HORIZONS_RESERVATION.map((j) => (
                <option key={j} value={j}>
                  {j} jours à l'avance
                </option>
              ))}
            </select>
          </Champ>
        </div>
        <Champ label="Message en haut de la page (facultatif)">
          <textarea
            rows={3}
            maxLength={MESSAGE_MAX}
            value={r.message}
            onChange={(e) => changer({ message: e.target.value.slice(0, MESSAGE_MAX) })}
          />
        </Champ>
      </fieldset>
      <div className={styles.verifs}>
        <Bouton variante="discret" onClick={onPrestations}>
          {prestationsActives > 0
            ? `${prestationsActives} prestation${prestationsActives > 1 ? "s" : ""} réservable${prestationsActives > 1 ? "s" : ""}`
            : "Aucune prestation : ajoute-en une"}
        </Bouton>
        <Bouton variante="discret" onClick={onHoraires}>
          {horaires}
        </Bouton>
      </div>
    </Modale>
  );
}
