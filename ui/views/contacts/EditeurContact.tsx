// The contact form: type, name, company, coordinates and the permanent note; saving, deleting.
import { useState } from "react";
import { Bouton, Champ, confirmer, Modale, SegmentPeriode, useAction, useContexte } from "../../kit";
import { enregistrerContact, supprimerContact } from "./ecritures";
import { GroupeChamps } from "./GroupeChamps";
import { textesFiche, TYPES_CONTACT } from "./modele";
import { deLaBoutique } from "../partages/contacts";
import type { Contact } from "../../donnees/lignes";
import styles from "./contacts.module.css";

export interface ProprietesEditeurContact {
  /** The contact being changed, or null for a new one. */
  contact: Contact | null;
  typeInitial?: string;
  onFermer: () => void;
  /** After the creation of a new contact, with its id. */
  onCree?: (id: string) => void;
  onSupprime?: () => void;
}

const texte = (v: string | null | undefined) => v ?? "";

export function EditeurContact({ contact, typeInitial = "client", onFermer, onCree, onSupprime }: ProprietesEditeurContact) {
  const { entreprise } = useContexte();
  const [champs, setChamps] = useState(() => ({
    type: contact?.type || typeInitial,
    nom: texte(contact?.nom),
    societe: texte(contact?.societe),
    email: texte(contact?.email),
    telephone: texte(contact?.telephone),
    adresse: texte(contact?.adresse),
    note: texte(contact?.note),
  }));
  const { enCours, agir } = useAction();
  const changer = (champ: keyof typeof champs) => (e: { target: { value: string } }) =>
    setChamps((avant) => ({ ...avant, [champ]: e.target.value }));

  const titre = contact ? contact.societe || contact.nom || "Contact" : "Nouveau contact";

  const enregistrer = async () => {
    if (!entreprise || champs.nom.trim() === "") return;
    const ligne = {
      type: champs.type || "client",
      nom: champs.nom.trim(),
      societe: champs.societe,
      email: champs.email.trim(),
      telephone: champs.telephone,
      adresse: champs.adresse,
      note: champs.note,
    };
    await agir(async () => {
      const cree = await enregistrerContact(contact, ligne, entreprise.id);
      onFermer();
      if (cree) onCree?.(cree.id);
    });
  };

  const effacer = async () => {
    if (!contact || !(await confirmer("Supprimer ce contact ?"))) return;
    await agir(async () => {
      await supprimerContact(contact.id);
      onFermer();
      onSupprime?.();
    });
  };

  return (
    <Modale
      titre={titre}
      onFermer={onFermer}
      pied={
        <>
          {contact && (
            <Bouton variante="danger" disabled={enCours} onClick={() => void effacer()}>
              Supprimer
            </Bouton>
          )}
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" disabled={enCours || champs.nom.trim() === ""} onClick={() => void enregistrer()}>
            Enregistrer
          </Bouton>
        </>
      }
    >
      <form
        className={styles.formulaireContact}
        onSubmit={(e) => {
          e.preventDefault();
          void enregistrer();
        }}
      >
        {contact && deLaBoutique(contact) && (
          <p className={`${styles.encart} doux`}>
            Nom, e-mail, téléphone et adresse viennent de la boutique et se mettent à jour tout seuls. Les notes ne sont jamais touchées.
          </p>
        )}
        <GroupeChamps label="Type">
          <SegmentPeriode valeur={champs.type} options={TYPES_CONTACT} onChange={(type) => setChamps((avant) => ({ ...avant, type }))} />
        </GroupeChamps>
        <Champ label="Nom et prénom">
          <input autoFocus value={champs.nom} onChange={changer("nom")} />
        </Champ>
        <Champ label="Société (facultatif)">
          <input value={champs.societe} onChange={changer("societe")} />
        </Champ>
        <Champ label="E-mail">
          <input type="email" value={champs.email} onChange={changer("email")} />
        </Champ>
        <Champ label="Téléphone">
          <input value={champs.telephone} onChange={changer("telephone")} />
        </Champ>
        <Champ label="Adresse" large>
          <textarea rows={2} value={champs.adresse} onChange={changer("adresse")} />
        </Champ>
        <Champ label="À savoir (toujours affiché sur la fiche)" aide={textesFiche(entreprise?.slug).aideASavoir} large>
          <textarea rows={3} value={champs.note} onChange={changer("note")} />
        </Champ>
        <button type="submit" hidden />
      </form>
    </Modale>
  );
}
