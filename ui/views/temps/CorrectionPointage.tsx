// The admin's correction of a clock entry: a forgotten one added, one's time corrected, one removed.
import { useState } from "react";
import { Bouton, Champ, Modale, heureCourte, useAction, useContexte, midiDuJour } from "../../kit";
import { corrigerPointage } from "./ecritures";
import { libellePointage, TYPES_POINTAGE } from "./libelles";
import { messageEchec } from "../partages/temps/libelles";
import { jourDeLInstant } from "./regles/calendrier";
import { heureValide, type Pointage, type TypePointage } from "./regles/pointages";
import type { DonneesTemps } from "./useTemps";
import styles from "./temps.module.css";

export type ModeCorrection = { mode: "ajout"; user: string; jour: string } | { mode: "correction" | "retrait"; pointage: Pointage };

/** The local day and time as an instant. */
export function instantLocal(jour: string, heure: string): string {
  const d = midiDuJour(jour);
  const [h, m] = heure.split(":").map(Number);
  d.setHours(h, m, 0, 0);
  return d.toISOString();
}

/** The day the form starts on: the day asked for a new entry, the entry's own day for a correction. */
export function jourDeCorrection(c: ModeCorrection): string {
  return c.mode === "ajout" ? c.jour : jourDeLInstant(c.pointage.quand);
}

export function correctionValide(motif: string, heure: string, retrait: boolean): boolean {
  return motif.trim().length >= 3 && (retrait || heureValide(heure));
}

export function CorrectionPointage({ d, c, onFermer }: { d: DonneesTemps; c: ModeCorrection; onFermer: () => void }) {
  const { entreprise } = useContexte();
  const existant = c.mode === "ajout" ? null : c.pointage;
  const [user, setUser] = useState(c.mode === "ajout" ? c.user : c.pointage.user_id);
  const [type, setType] = useState<TypePointage>(existant ? (existant.type as TypePointage) : "depart");
  const [jour, setJour] = useState(() => jourDeCorrection(c));
  const [heure, setHeure] = useState(existant ? heureCourte(existant.quand) : "");
  const [motif, setMotif] = useState("");
  const { enCours, agir } = useAction(messageEchec);
  const retrait = c.mode === "retrait";
  const valide = correctionValide(motif, heure, retrait) && jour <= d.aujourdhui;
  const titre = c.mode === "ajout" ? "Ajouter un pointage oublié" : retrait ? "Retirer un pointage" : "Corriger un pointage";

  const enregistrer = async () => {
    if (!entreprise || !valide) return;
    const corrige = await agir(
      () =>
        corrigerPointage(entreprise.id, {
          user,
          pointage: existant?.id ?? null,
          type: retrait ? null : type,
          quand: retrait ? null : instantLocal(jour, heure),
          motif: motif.trim(),
        }),
      retrait ? "Pointage retiré" : "Pointage corrigé",
    );
    if (corrige) onFermer();
  };

  return (
    <Modale
      titre={titre}
      onFermer={onFermer}
      pied={
        <>
          <Bouton variante="discret" onClick={onFermer}>
            Annuler
          </Bouton>
          <Bouton variante={retrait ? "danger" : "principal"} disabled={!valide || enCours} onClick={() => void enregistrer()}>
            {enCours ? "Un instant…" : retrait ? "Retirer" : "Enregistrer"}
          </Bouton>
        </>
      }
    >
      <div className={styles.formulaire}>
        {existant && (
          <p className="doux">
            {retrait
              ? `${libellePointage(existant.type)} de ${heureCourte(existant.quand)} : il ne comptera plus, mais reste ` +
                `visible, barré, dans l'historique.`
              : `Le pointage d'origine (${libellePointage(existant.type).toLowerCase()} à ${heureCourte(existant.quand)}) ` +
                `reste dans l'historique, barré.`}
          </p>
        )}
        {c.mode === "ajout" && (
          <Champ label="Personne">
            <select value={user} onChange={(e) => setUser(e.target.value)}>
              {d.personnes.map((p) => (
                <option key={p.id} value={p.id}>
                  {p.nom}
                </option>
              ))}
            </select>
          </Champ>
        )}
        {!retrait && (
          <div className={styles.duo}>
            <Champ label="Pointage">
              <select value={type} onChange={(e) => setType(e.target.value as TypePointage)}>
                {Object.entries(TYPES_POINTAGE).map(([id, nom]) => (
                  <option key={id} value={id}>
                    {nom}
                  </option>
                ))}
              </select>
            </Champ>
            <Champ label="Jour">
              <input type="date" value={jour} max={d.aujourdhui} onChange={(e) => setJour(e.target.value)} />
            </Champ>
            <Champ label="Heure">
              <input value={heure} placeholder="17:30" maxLength={5} inputMode="numeric" onChange={(e) => setHeure(e.target.value)} />
            </Champ>
          </div>
        )}
        <Champ label="Pourquoi ?" aide="Obligatoire. Visible par la personne concernée, dans l'historique de la journée.">
          <textarea rows={2} value={motif} maxLength={300} onChange={(e) => setMotif(e.target.value)} />
        </Champ>
      </div>
    </Modale>
  );
}
