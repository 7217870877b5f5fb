// The event editor: a new event, a saved one (a series is edited whole), or an imported Google event
// shown read-only.
import { useState } from "react";
import { Badge, Bouton, Champ, confirmer, Modale, useContexte } from "../../kit";
import { StatutRappel } from "../partages/rappels/StatutRappel";
import { enregistrerEvenement, supprimerEvenement, type Brouillon } from "./ecritures";
import { COULEURS_EVENEMENT, PAS_MINUTES, texteHeure, TYPES } from "./periodes";
import { REPETITIONS } from "./repetitions";
import styles from "./planning.module.css";

const HEURES = Array.from({ length: 1440 / PAS_MINUTES }, (_, i) => texteHeure(i * PAS_MINUTES));

export function Editeur({ brouillon, google, onFermer }: { brouillon: Brouillon; google: boolean; onFermer: () => void }) {
  const { entreprise, membres } = useContexte();
  const [b, setB] = useState(brouillon);
  const [envoi, setEnvoi] = useState(false);
  const change = (patch: Partial<Brouillon>) => setB({ ...b, ...patch });
  const serieEnregistree = !!b.id && !!brouillon.freq;
  const titre = google ? "Événement Google Agenda" : b.id ? "Modifier l'événement" : "Nouvel événement";

  async function enregistrer() {
    if (!entreprise || !b.titre.trim()) return;
    setEnvoi(true);
    const ok = await enregistrerEvenement(entreprise.id, b);
    setEnvoi(false);
    if (ok) onFermer();
  }
  async function effacer() {
    if (!b.id) return;
    if (!(await confirmer(serieEnregistree ? "Supprimer toute la série (toutes les répétitions) ?" : "Supprimer cet événement ?"))) return;
    if (await supprimerEvenement(b.id)) onFermer();
  }
  return (
    <Modale
      titre={
        <>
          {titre}
          {google && (
            <>
              {" "}
              <Badge>Google</Badge>
            </>
          )}
        </>
      }
      onFermer={onFermer}
      pied={
        google ? (
          <Bouton onClick={onFermer}>Fermer</Bouton>
        ) : (
          <>
            {b.id && (
              <Bouton variante="danger" onClick={() => void effacer()}>
                {serieEnregistree ? "Supprimer la série" : "Supprimer"}
              </Bouton>
            )}
            <Bouton onClick={onFermer}>Annuler</Bouton>
            <Bouton variante="principal" disabled={!b.titre.trim() || envoi} onClick={() => void enregistrer()}>
              Enregistrer
            </Bouton>
          </>
        )
      }
    >
      {google && <p className="doux">Importé de ton agenda Google. Modifie-le dans Google Agenda.</p>}
      {serieEnregistree && !google && <p className="doux">Cet événement se répète : tes changements s'appliquent à toute la série.</p>}
      {brouillon.serie && !google && (
        <div className={styles.rappel}>
          <StatutRappel evenement={brouillon.serie} />
        </div>
      )}
      <fieldset disabled={google} className={styles.formulaire}>
        <Champ label="Titre" large>
          <input
            autoFocus
            placeholder="Ex. : Shooting photos boutique"
            value={b.titre}
            onChange={(e) => change({ titre: e.target.value })}
          />
        </Champ>
        <Champ label="Type">
          <select value={b.type} onChange={(e) => change({ type: e.target.value })}>
            {TYPES.map((t) => (
              <option key={t.id} value={t.id}>
                {t.nom}
              </option>
            ))}
          </select>
        </Champ>
        <Champ label="Qui s'en occupe">
          <select value={b.assigne ?? ""} onChange={(e) => change({ assigne: e.target.value || null })}>
            <option value="">Personne en particulier</option>
            {membres.map((m) => (
              <option key={m.user_id} value={m.user_id}>
                {m.profils?.nom || "Ancien membre"}
              </option>
            ))}
          </select>
        </Champ>
        <Champ label="Date">
          <input type="date" value={b.date} onChange={(e) => e.target.value && change({ date: e.target.value })} />
        </Champ>
        <Champ label="Début">
          <select value={b.debut} disabled={b.journee} onChange={(e) => change({ debut: e.target.value })}>
            {HEURES.map((h) => (
              <option key={h}>{h}</option>
            ))}
          </select>
        </Champ>
        <Champ label="Fin">
          <select value={b.fin} disabled={b.journee} onChange={(e) => change({ fin: e.target.value })}>
            {HEURES.map((h) => (
              <option key={h}>{h}</option>
            ))}
          </select>
        </Champ>
        <label className={styles.case}>
          <input type="checkbox" checked={b.journee} onChange={(e) => change({ journee: e.target.checked })} /> Toute la journée
        </label>
        <Champ label="Se répète">
          <select value={b.freq} onChange={(e) => change({ freq: e.target.value })}>
            {REPETITIONS.map((r) => (
              <option key={r.id} value={r.id}>
                {r.nom}
              </option>
            ))}
          </select>
        </Champ>
        <Champ label="Jusqu'au (facultatif)">
          <input type="date" min={b.date} disabled={!b.freq} value={b.jusqua} onChange={(e) => change({ jusqua: e.target.value })} />
        </Champ>
        <Champ label="Lieu">
          <input value={b.lieu} onChange={(e) => change({ lieu: e.target.value })} />
        </Champ>
        <Champ label="Couleur">
          <select value={b.couleur ?? ""} onChange={(e) => change({ couleur: e.target.value || null })}>
            <option value="">Couleur du type</option>
            {COULEURS_EVENEMENT.map((c) => (
              <option key={c.id} value={c.id}>
                {c.nom}
              </option>
            ))}
          </select>
        </Champ>
        <Champ label="Notes" large>
          <textarea rows={3} value={b.note} onChange={(e) => change({ note: e.target.value })} />
        </Champ>
      </fieldset>
    </Modale>
  );
}
