// The deals card of a customer's sheet, until the firm follows deals: a new deal for this customer.
import { Bouton, Carte, useContexte } from "../../../kit";
import type { Contact } from "../../../donnees/lignes";
import styles from "../contacts.module.css";

export function CarteAffaires({ contact }: { contact: Contact }) {
  const { creer } = useContexte();
  return (
    <Carte
      titre="Affaires"
      actions={<Bouton variante="discret" taille="petit" icone="plus" onClick={() => creer("affaire", { contact_id: contact.id })}>Nouvelle</Bouton>}
    >
      <p className={`doux ${styles.petit}`}>Aucune affaire avec ce client.</p>
    </Carte>
  );
}
