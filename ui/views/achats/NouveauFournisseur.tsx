// The new-supplier dialog: the contact and its terms, saved together.
import { useState } from "react";
import { Bouton, Champ, Modale, toast, useAction, useContexte } from "../../kit";
import { erreurConditions, FORMULAIRE_VIDE } from "./conditions";
import { creerFournisseur } from "./ecritures";
import { FormConditions } from "./FormConditions";
import styles from "./achats.module.css";

export function NouveauFournisseur({ onFermer, onCree }: { onFermer: () => void; onCree: (id: string) => void }) {
  const { entreprise } = useContexte();
  const [champs, setChamps] = useState({ societe: "", nom: "", email: "", telephone: "" });
  const [conditions, setConditions] = useState(FORMULAIRE_VIDE);
  const { enCours, agir } = useAction();
  const champ = (nom: keyof typeof champs) => ({
    value: champs[nom],
    onChange: (e: { target: { value: string } }) => setChamps({ ...champs, [nom]: e.target.value }),
  });

  const ajouter = async () => {
    if (!entreprise) return;
    if (!champs.nom.trim() && !champs.societe.trim()) return toast("Donne au moins un nom.");
    await agir(async () => {
      const contact = await creerFournisseur(entreprise.id, champs, conditions);
      onCree(contact.id);
    });
  };

  return (
    <Modale
      titre="Nouveau fournisseur"
      onFermer={onFermer}
      pied={
        <>
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" disabled={enCours || erreurConditions(conditions) !== ""} onClick={() => void ajouter()}>
            Ajouter
          </Bouton>
        </>
      }
    >
      <div className={styles.pile}>
        <div className={styles.grille2}>
          <Champ label="Société">
            <input autoFocus {...champ("societe")} />
          </Champ>
          <Champ label="Contact">
            <input placeholder="Nom de ton interlocuteur" {...champ("nom")} />
          </Champ>
          <Champ label="E-mail">
            <input type="email" {...champ("email")} />
          </Champ>
          <Champ label="Téléphone">
            <input type="tel" {...champ("telephone")} />
          </Champ>
        </div>
        <FormConditions valeurs={conditions} onChange={setConditions} />
      </div>
    </Modale>
  );
}
