// Creating a firm: its name, activity, brand colour and mode, with a live preview of its card.
import { useState, type FormEvent } from "react";
import { Bouton, Champ, type Entreprise, type Mode } from "../kit";
import { CarteEntreprise } from "./CarteEntreprise";
import { Retour } from "./ChoixEntrepriseRetour";
import { COULEURS_MARQUE, chargeCreation, creerEntreprise } from "./creationEntreprise";
import styles from "./ChoixEntreprise.module.css";

export function VueCreer({
  entreprises,
  recharger,
  onChoisir,
  onRetour,
}: {
  entreprises: Entreprise[];
  recharger: () => Promise<Entreprise[]>;
  onChoisir: (e: Entreprise) => void;
  onRetour: () => void;
}) {
  const [nom, setNom] = useState("");
  const [description, setDescription] = useState("");
  const [accent, setAccent] = useState(COULEURS_MARQUE[0]);
  const [mode, setMode] = useState<Mode>("clair");
  const [erreur, setErreur] = useState("");
  const [envoi, setEnvoi] = useState(false);
  const charge = chargeCreation(nom, description, mode, accent);
  const apercu: Entreprise = { id: "", slug: "", nom: charge.nom, description: charge.description, theme: charge.theme };

  const envoyer = async (e: FormEvent) => {
    e.preventDefault();
    if (!charge.nom || envoi) return;
    const avant = new Set(entreprises.map((f) => f.id));
    setErreur("");
    setEnvoi(true);
    const refus = await creerEntreprise(charge);
    if (refus) {
      setErreur(refus);
      setEnvoi(false);
      return;
    }
    const nouvelles = (await recharger()).filter((f) => !avant.has(f.id));
    setEnvoi(false);
    const firme = nouvelles.find((f) => f.nom.trim() === nom.trim()) ?? nouvelles[0];
    if (firme) onChoisir(firme);
  };

  return (
    <div className={styles.vueCreer}>
      <form className={styles.choixFormulaire} onSubmit={envoyer}>
        <Retour onClick={onRetour} />
        <h1>Crée ton entreprise</h1>
        <p className="doux">Tu pourras tout changer plus tard dans Réglages.</p>
        <Champ label="Nom de l'entreprise">
          <input
            name="nom-entreprise"
            autoFocus
            maxLength={60}
            placeholder="Ex. : Boulangerie Martin"
            value={nom}
            onChange={(e) => setNom(e.target.value)}
          />
        </Champ>
        <Champ label="Ton activité, en une phrase">
          <input
            name="activite"
            maxLength={120}
            placeholder="Ex. : Pains et viennoiseries au levain"
            value={description}
            onChange={(e) => setDescription(e.target.value)}
          />
        </Champ>
        <div className="champ">
          <span className="champ-label">Couleur de la marque</span>
          <div className={styles.pastilles}>
            {COULEURS_MARQUE.map((c) => (
              <button
                key={c}
                type="button"
                className={c === accent ? `${styles.pastille} ${styles.active}` : styles.pastille}
                style={{ background: c }}
                aria-label={c}
                aria-pressed={c === accent}
                onClick={() => setAccent(c)}
              />
            ))}
            <input
              type="color"
              title="Autre couleur"
              value={accent.toLowerCase()}
              onChange={(e) => setAccent(e.target.value.toUpperCase())}
            />
          </div>
        </div>
        <div className="champ">
          <span className="champ-label">Ambiance de l'app</span>
          <div className="segment" role="radiogroup">
            {(
              [
                ["clair", "Claire"],
                ["sombre", "Sombre"],
              ] as const
            ).map(([m, libelle]) => (
              <button
                key={m}
                type="button"
                role="radio"
                aria-checked={mode === m}
                className={mode === m ? "actif" : undefined}
                onClick={() => setMode(m)}
              >
                {libelle}
              </button>
            ))}
          </div>
        </div>
        {erreur && (
          <p className={styles.erreur} role="alert">
            {erreur}
          </p>
        )}
        <Bouton type="submit" variante="principal" disabled={!charge.nom || envoi}>
          Continuer
        </Bouton>
      </form>
      <aside className={styles.vueCreerApercu}>
        <span className="champ-label">Aperçu</span>
        <CarteEntreprise e={apercu} apercu />
      </aside>
    </div>
  );
}
