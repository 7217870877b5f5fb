// The window that types one reading of a network: a new one, or an existing one to change or delete.
import { useState } from "react";
import { Bouton, Champ, Modale, confirmer, jourIso, toast, useAction, useContexte } from "../../kit";
import { RESEAUX_SOCIAUX } from "../../kit/reseaux";
import type { Releve } from "../../donnees/lignes";
import { enregistrerReleve, supprimerReleve, type SaisieReleve } from "./ecritures";
import { MESURES } from "./regles";
import styles from "./stats.module.css";

export type ReleveOuvert = { releve: Releve } | { reseau: string };

function saisieDe(o: ReleveOuvert): SaisieReleve {
  const r = "releve" in o ? o.releve : null;
  const s = {
    reseau: r?.reseau ?? ("reseau" in o ? o.reseau : "instagram"),
    date: r?.date?.slice(0, 10) ?? jourIso(),
    note: r?.note ?? "",
  } as SaisieReleve;
  for (const m of MESURES) s[m.id] = r?.[m.id] === null || r?.[m.id] === undefined ? "" : String(r[m.id]);
  return s;
}

export function FenetreReleve({ ouvert, onFermer }: { ouvert: ReleveOuvert; onFermer: () => void }) {
  const { entreprise } = useContexte();
  const existant = "releve" in ouvert ? ouvert.releve : null;
  const [s, setS] = useState(() => saisieDe(ouvert));
  const { enCours, agir } = useAction();
  const changer = (champ: keyof SaisieReleve, valeur: string) => setS((avant) => ({ ...avant, [champ]: valeur }));

  async function enregistrer() {
    if (!entreprise) return;
    if (await agir(() => enregistrerReleve(entreprise.id, s), "Relevé enregistré")) onFermer();
  }

  async function effacer() {
    if (!existant || !(await confirmer("Supprimer ce relevé ?"))) return;
    try {
      await supprimerReleve(existant.id);
      onFermer();
    } catch (e) {
      toast((e as Error).message);
    }
  }

  return (
    <Modale
      titre={existant ? "Modifier le relevé" : "Nouveau relevé"}
      onFermer={onFermer}
      pied={
        <>
          {existant && (
            <Bouton variante="danger" onClick={effacer}>
              Supprimer
            </Bouton>
          )}
          <span className={styles.espace} />
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" disabled={enCours} onClick={enregistrer}>
            Enregistrer
          </Bouton>
        </>
      }
    >
      <div className={styles.grilleReleve}>
        <Champ label="Réseau">
          <select value={s.reseau} onChange={(e) => changer("reseau", e.target.value)}>
            {RESEAUX_SOCIAUX.map((r) => (
              <option key={r.id} value={r.id}>
                {r.nom}
              </option>
            ))}
          </select>
        </Champ>
        <Champ label="Date">
          <input type="date" value={s.date} max={jourIso()} onChange={(e) => changer("date", e.target.value)} />
        </Champ>
        {MESURES.map((m) => (
          <Champ key={m.id} label={m.nom}>
            <input
              inputMode="numeric"
              aria-label={m.nom}
              value={s[m.id]}
              onChange={(e) => changer(m.id, e.target.value.replace(/\D/g, ""))}
            />
          </Champ>
        ))}
      </div>
    </Modale>
  );
}
