// The room form: a new room, or the name and description of one.
import { useState, type FormEvent } from "react";
import type { ChatSalon } from "../../donnees/lignes";
import { Bouton, Champ, Modale, useAction } from "../../kit";
import { creerSalon, modifierSalon } from "./ecritures";
import { DESCRIPTION_MAX, nomDejaPris, estGeneral, NOM_MAX, nomSalon } from "./regles";
import styles from "./chat.module.css";

const message = (e: unknown) => (e instanceof Error ? e.message : String(e));

export function FormulaireSalon({
  entrepriseId,
  salons,
  salon,
  onFini,
  onFermer,
}: {
  entrepriseId: string;
  salons: ChatSalon[];
  /** The room edited, or null for a new one. */
  salon: ChatSalon | null;
  onFini: (salon: ChatSalon | null) => void;
  onFermer: () => void;
}) {
  const general = estGeneral(salon);
  const [saisie, setSaisie] = useState(salon?.nom ?? "");
  const [description, setDescription] = useState(salon?.description ?? "");
  const { enCours, agir } = useAction(message);
  const nom = general && salon ? salon.nom : nomSalon(saisie);
  const doublon = !general && nomDejaPris(nom, salons, salon?.id ?? null);
  const bloque = !nom || doublon || enCours;

  async function enregistrer(e?: FormEvent) {
    e?.preventDefault();
    if (bloque) return;
    await agir(
      async () => {
        if (salon) await modifierSalon(salon, nom, description);
        onFini(salon ? null : await creerSalon(entrepriseId, salons, nom, description));
      },
      salon ? "Salon modifié" : `Salon # ${nom} créé`,
    );
  }

  const aide = general
    ? "Le salon « général » garde son nom."
    : doublon
      ? "Un salon porte déjà ce nom."
      : "En minuscules, sans espace (ex. boutique, idees-posts).";
  return (
    <Modale
      titre={salon ? "Modifier le salon" : "Nouveau salon"}
      onFermer={onFermer}
      pied={
        <>
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" disabled={bloque} onClick={() => void enregistrer()}>
            {salon ? "Enregistrer" : "Créer le salon"}
          </Bouton>
        </>
      }
    >
      <form className={styles.formulaire} onSubmit={(e) => void enregistrer(e)}>
        <Champ label="Nom" aide={aide}>
          <span className={styles.champDiese}>
            <span aria-hidden="true">#</span>
            <input
              value={general && salon ? salon.nom : saisie}
              maxLength={NOM_MAX}
              placeholder="ex. boutique"
              disabled={general}
              autoFocus={!general}
              aria-invalid={doublon || undefined}
              onChange={(e) => setSaisie(e.target.value)}
            />
          </span>
        </Champ>
        <Champ label="Description">
          <input
            value={description}
            maxLength={DESCRIPTION_MAX}
            placeholder="De quoi parle ce salon ?"
            onChange={(e) => setDescription(e.target.value)}
          />
        </Champ>
        <button type="submit" hidden />
      </form>
    </Modale>
  );
}
