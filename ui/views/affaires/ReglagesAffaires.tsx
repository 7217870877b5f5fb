// The firm's stage names with their probabilities, and its sources; written by admins.
import { useState } from "react";
import { REFUS } from "../../donnees";
import { Bouton, Champ, Modale, useAction, useContexte } from "../../kit";
import { ETAPES_DEFAUT, NOM_ETAPE_MAX, SOURCES_DEFAUT, type Etape } from "./affaires";
import { enregistrerReglages } from "./ecritures";
import styles from "./affaires.module.css";

const FIXES = new Set(["gagne", "perdu"]);
const depuis = (etapes: Etape[], champ: "nom" | "proba") => Object.fromEntries(etapes.map((e) => [e.id, String(e[champ])]));

export function ReglagesAffaires({ etapes, sources, onFermer }: { etapes: Etape[]; sources: string[]; onFermer: () => void }) {
  const { entreprise, admin } = useContexte();
  const [noms, setNoms] = useState(() => depuis(etapes, "nom"));
  const [probas, setProbas] = useState(() => depuis(etapes, "proba"));
  const [texteSources, setTexteSources] = useState(sources.join("\n"));
  const { enCours, agir } = useAction();

  function parDefaut() {
    setNoms(depuis(ETAPES_DEFAUT, "nom"));
    setProbas(depuis(ETAPES_DEFAUT, "proba"));
    setTexteSources(SOURCES_DEFAUT.join("\n"));
  }

  async function enregistrer() {
    if (!entreprise) return;
    if (await agir(() => enregistrerReglages(entreprise.id, noms, probas, texteSources), "Réglages enregistrés")) onFermer();
  }

  return (
    <Modale
      titre="Réglages du suivi commercial"
      onFermer={onFermer}
      pied={
        <>
          <Bouton variante="discret" onClick={parDefaut}>
            Par défaut
          </Bouton>
          <Bouton onClick={onFermer}>{admin ? "Annuler" : "Fermer"}</Bouton>
          {admin && (
            <Bouton variante="principal" disabled={enCours} onClick={() => void enregistrer()}>
              Enregistrer
            </Bouton>
          )}
        </>
      }
    >
      {!admin && <p className="ton-rouge">{REFUS.reglages}</p>}
      <h3 className={styles.sousTitre}>Étapes</h3>
      <p className="doux">
        Renomme les étapes avec tes mots. La probabilité est mise d'office quand une affaire arrive à l'étape (tu peux la changer affaire
        par affaire).
      </p>
      <ol className={styles.etapes}>
        {ETAPES_DEFAUT.map((e, i) => (
          <li key={e.id}>
            <span className="doux">{i + 1}.</span>
            <input
              aria-label={`Nom de l'étape ${i + 1}`}
              value={noms[e.id] ?? ""}
              maxLength={NOM_ETAPE_MAX}
              disabled={!admin}
              onChange={(ev) => setNoms({ ...noms, [e.id]: ev.target.value })}
            />
            <input
              aria-label={`Probabilité de l'étape ${i + 1}`}
              inputMode="numeric"
              value={FIXES.has(e.id) ? String(e.proba) : (probas[e.id] ?? "")}
              disabled={!admin || FIXES.has(e.id)}
              onChange={(ev) => setProbas({ ...probas, [e.id]: ev.target.value })}
            />
            <span className="doux">%</span>
          </li>
        ))}
      </ol>
      <Champ label="Sources" aide="Comment tes clients te trouvent : bouche-à-oreille, Instagram, salon…" large>
        <textarea
          value={texteSources}
          rows={6}
          placeholder="Une par ligne"
          disabled={!admin}
          onChange={(e) => setTexteSources(e.target.value)}
        />
      </Champ>
    </Modale>
  );
}
