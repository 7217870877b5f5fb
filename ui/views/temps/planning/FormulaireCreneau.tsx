// A planned slot of one person, added (on one or more days of the same week) or changed, or removed.
import { useState } from "react";
import { Bouton, Champ, Modale, confirmer, toast, useAction, useContexte } from "../../../kit";
import { messageEchec } from "../../partages/temps/libelles";
import { decalerJour, jourDeSemaine, lundiDe } from "../regles/calendrier";
import { dureeCreneau, type Creneau } from "../regles/pointages";
import { texteMinutes } from "../regles/textes";
import type { DonneesTemps } from "../useTemps";
import { ajouterCreneaux, modifierCreneau, retirerCreneau } from "./ecritures";
import { chevauchement, erreurHoraires, JOURS_COURTS, pauseSaisie, texteChevauchement, type NouveauCreneau } from "./horaires";
import styles from "./planning.module.css";

export interface ProprietesFormulaire {
  d: DonneesTemps;
  creneau: Creneau | null;
  user: string;
  jour: string;
  onFermer: () => void;
}

const indexDuJour = (jour: string) => (jourDeSemaine(jour) + 6) % 7;

export function FormulaireCreneau({ d, creneau, user: userInitial, jour: jourInitial, onFermer }: ProprietesFormulaire) {
  const { entreprise } = useContexte();
  const [user, setUser] = useState(creneau?.user_id ?? userInitial);
  const [jour, setJour] = useState(creneau?.jour ?? jourInitial);
  const [debut, setDebut] = useState(creneau?.debut.slice(0, 5) ?? "09:00");
  const [fin, setFin] = useState(creneau?.fin.slice(0, 5) ?? "17:00");
  const [pause, setPause] = useState(String(creneau ? Number(creneau.pause_min) || 0 : 60));
  const [note, setNote] = useState(creneau?.note ?? "");
  const [autres, setAutres] = useState<ReadonlySet<number>>(new Set());
  const { enCours, agir } = useAction(messageEchec);

  const lundi = jour ? lundiDe(jour) : "";
  const propre = jour ? indexDuJour(jour) : -1;
  const jours = jour
    ? [
        jour,
        ...[...autres]
          .filter((i) => i !== propre)
          .sort((a, b) => a - b)
          .map((i) => decalerJour(lundi, i)),
      ]
    : [];
  const erreur = erreurHoraires(debut, fin);
  const conflit = erreur
    ? undefined
    : jours.map((j) => chevauchement(d.creneaux, { user_id: user, jour: j, debut, fin }, creneau?.id)).find(Boolean);
  const valide = !erreur && !!jour && !conflit;
  const lignes: NouveauCreneau[] = jours.map((j) => ({
    user_id: user,
    jour: j,
    debut,
    fin,
    pause_min: pauseSaisie(pause),
    note: note.trim(),
  }));
  const duree = valide ? dureeCreneau(lignes[0]) : 0;

  const basculer = (i: number) =>
    setAutres((avant) => {
      const apres = new Set(avant);
      if (apres.has(i)) apres.delete(i);
      else apres.add(i);
      return apres;
    });

  const enregistrer = async () => {
    if (!entreprise || !valide) return;
    const id = creneau?.id;
    const fait = id
      ? await agir(() => modifierCreneau(id, lignes[0]), "Créneau modifié")
      : await agir(
          () => ajouterCreneaux(entreprise.id, lignes),
          lignes.length > 1 ? `${lignes.length} créneaux ajoutés` : "Créneau ajouté",
        );
    if (fait) onFermer();
  };

  const retirer = async () => {
    if (!creneau?.id || !(await confirmer("Retirer ce créneau du planning ?"))) return;
    try {
      await retirerCreneau(creneau.id);
      toast("Créneau retiré");
      onFermer();
    } catch (e) {
      toast(messageEchec(e));
    }
  };

  return (
    <Modale
      titre={creneau ? "Modifier le créneau" : "Ajouter un créneau"}
      onFermer={onFermer}
      pied={
        <>
          {creneau && (
            <Bouton variante="discret" onClick={() => void retirer()}>
              Retirer
            </Bouton>
          )}
          <Bouton variante="principal" disabled={!valide || enCours} onClick={() => void enregistrer()}>
            {enCours ? "Un instant…" : "Enregistrer"}
          </Bouton>
        </>
      }
    >
      <div className={styles.formulaire}>
        <div className={styles.duo}>
          <Champ label="Personne">
            <select value={user} onChange={(e) => setUser(e.target.value)}>
              {d.personnes.map((p) => (
                <option key={p.id} value={p.id}>
                  {p.nom}
                </option>
              ))}
            </select>
          </Champ>
          <Champ label="Jour">
            <input
              type="date"
              value={jour}
              onChange={(e) => {
                setJour(e.target.value);
                setAutres(new Set());
              }}
            />
          </Champ>
          <Champ label="Début">
            <input value={debut} placeholder="09:00" maxLength={5} inputMode="numeric" onChange={(e) => setDebut(e.target.value)} />
          </Champ>
          <Champ label="Fin">
            <input value={fin} placeholder="17:00" maxLength={5} inputMode="numeric" onChange={(e) => setFin(e.target.value)} />
          </Champ>
          <Champ label="Pause (min)">
            <input
              value={pause}
              inputMode="numeric"
              maxLength={4}
              onChange={(e) => setPause(e.target.value.replace(/\D/g, ""))}
              onBlur={() => setPause(String(pauseSaisie(pause)))}
            />
          </Champ>
        </div>
        {!creneau && jour && (
          <fieldset className={styles.jours}>
            <legend>Aussi ces jours-là (même semaine)</legend>
            {JOURS_COURTS.map((nom, i) => (
              <button
                key={nom}
                type="button"
                className={i === propre || autres.has(i) ? "puce actif" : "puce"}
                aria-pressed={i === propre || autres.has(i)}
                disabled={i === propre}
                onClick={() => basculer(i)}
              >
                {nom}
              </button>
            ))}
          </fieldset>
        )}
        <Champ label="Note" aide="Facultatif. Ex. ouverture, inventaire.">
          <input value={note} maxLength={200} onChange={(e) => setNote(e.target.value)} />
        </Champ>
        {erreur && (
          <p className={styles.alerte} role="alert">
            {erreur}
          </p>
        )}
        {conflit && (
          <p className={styles.alerte} role="alert">
            {texteChevauchement(conflit)}
          </p>
        )}
        {valide && (
          <p className="doux">
            {`Temps de travail prévu : ` + `${texteMinutes(duree)}${jours.length > 1 ? ` par jour, sur ${jours.length} jours` : ""}.`}
          </p>
        )}
      </div>
    </Modale>
  );
}
